// The cursor-motion planner: the fewest bytes that take a terminal's cursor from one cell to
// another, out of the moves its terminfo entry offers.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "terminal/terminfo.h"

namespace torvel {

class MotionPlanner {
 public:
  static constexpr std::size_t kNoWay = std::numeric_limits<std::size_t>::max();

  // Writing cells again as they already show is a move too; the writer knows which can be.
  class Rewrite {
   public:
    // The bytes that write columns [from, to) of row `y` again as they show, or kNoWay when they
    // cannot be or would come to `limit` or more.
    virtual std::size_t RewriteCost(int y, int from, int to, std::size_t limit) const = 0;
    virtual void AppendRewrite(std::string& out, int y, int from, int to) const = 0;

   protected:
    ~Rewrite() = default;
  };

  explicit MotionPlanner(TermStrings strings);
  // The rectangle whose absolute moves are kept once made (others are made each time: a huge
  // terminal's would be many).
  void KeepPlaces(int top, int left, int rows, int columns);
  // The bytes of the cheapest way from row `from_y`, column `from_x` (-1: not known) to row `y`,
  // column `x`; Append sends that way.
  std::size_t Cost(int from_y, int from_x, int y, int x, const Rewrite& rewrite) const;
  void Append(std::string& out, int from_y, int from_x, int y, int x, const Rewrite& rewrite) const;

 private:
  // The moves with a parameter.
  enum MoveKind { kRow, kColumn, kDown, kUp, kRight, kLeft, kMoveKinds };
  // One way along one axis: stay, a move with a parameter, a one-step string n times, or the
  // cells from `n` on written again.
  struct Leg {
    enum Kind { kStay, kMove, kSteps, kRewrite } kind = kStay;
    MoveKind move = kRow;
    const std::string* step = nullptr;
    int n = 0;
    std::size_t cost = 0;
  };
  struct Way {
    bool absolute = true;
    bool cr = false;
    Leg vertical, horizontal;
    std::size_t cost = kNoWay;
  };

  Way Plan(int from_y, int from_x, int y, int x, const Rewrite& rewrite) const;
  Leg Vertical(int from, int to) const;
  Leg Horizontal(int y, int from, int to, const Rewrite& rewrite) const;
  const std::string& Move(MoveKind kind, int n) const;
  const std::string& Place(int y, int x) const;
  void AppendLeg(std::string& out, const Leg& leg, int y, int to, const Rewrite& rewrite) const;

  TermStrings strings_;
  std::string caps_[kMoveKinds];  // the moves with a parameter, by their kind
  int top_ = 0;
  int left_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  mutable std::vector<std::string> moves_[kMoveKinds];  // made moves by their parameter
  mutable std::vector<std::string> places_;             // made absolute moves by kept cell
  mutable std::string place_;                           // the last absolute move outside them
};

}  // namespace torvel

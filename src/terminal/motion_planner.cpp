/*
 * Finds the cheapest bytes that move the cursor from one cell to another. Plan starts from the
 * absolute move and weighs it against a vertical leg followed by a horizontal one, with or without
 * a carriage return first; the size in bytes is the cost. Cost reports that size and Append runs
 * the same Plan again to write the bytes, so both agree as long as the cells behind the Rewrite
 * stay the same. Finished strings are kept in moves_ and places_, which const methods fill on
 * demand.
 */
#include "terminal/motion_planner.h"

#include <algorithm>

namespace torvel {
namespace {

// The cheaper of two legs or ways; the first on a tie.
template <typename T>
void Consider(T& best, const T& way) {
  if (way.cost < best.cost) best = way;
}

}  // namespace

// Move indexes caps_ by MoveKind, so this order has to match the enumerators.
MotionPlanner::MotionPlanner(TermStrings strings)
    : strings_(std::move(strings)), caps_{strings_.vpa, strings_.hpa, strings_.cud,
                                          strings_.cuu, strings_.cuf, strings_.cub} {}

// Stored places are indexed relative to the area's corner. They must go even if the new area has
// the same size, because Place checks only the size and would return moves to the old position.
void MotionPlanner::KeepPlaces(int top, int left, int rows, int columns) {
  top_ = top;
  left_ = left;
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  std::vector<std::string>().swap(places_);
}

// The moves with a parameter are made once each: the planner weighs many ways for every change.
const std::string& MotionPlanner::Move(MoveKind kind, int n) const {
  static const std::string kNone;
  const std::string& cap = caps_[kind];
  // An empty result means there is no such move; callers must not take its size of 0 for a free
  // one.
  if (cap.empty() || n < 0) return kNone;
  auto& made = moves_[kind];
  if (static_cast<std::size_t>(n) >= made.size()) made.resize(static_cast<std::size_t>(n) + 1);
  std::string& move = made[static_cast<std::size_t>(n)];
  if (move.empty()) move = Param(cap, n);
  return move;
}

const std::string& MotionPlanner::Place(int y, int x) const {
  // Places outside the area share one string, so the returned reference holds its text only until
  // the next such call.
  if (y < top_ || y >= top_ + rows_ || x < left_ || x >= left_ + columns_) {
    place_ = Param(strings_.cup, y, x);
    return place_;
  }
  const auto cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
  if (places_.size() != cells) places_.assign(cells, std::string());
  std::string& place =
      places_[static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(columns_) +
              static_cast<std::size_t>(x - left_)];
  if (place.empty()) place = Param(strings_.cup, y, x);
  return place;
}

// From row `from` to row `to` in the cursor's column; cost kNoWay where there is no way.
MotionPlanner::Leg MotionPlanner::Vertical(int from, int to) const {
  Leg best;
  if (from == to) return best;
  best.cost = kNoWay;
  if (!strings_.vpa.empty()) best = Leg{Leg::kMove, kRow, nullptr, to, Move(kRow, to).size()};
  // Going from row 3 to row 6 gives n = 3: a one-byte step then costs 3 bytes and beats a
  // parameter move of 4.
  const int n = to > from ? to - from : from - to;
  const std::string& one = to > from ? strings_.cud1 : strings_.cuu1;
  const MoveKind many = to > from ? kDown : kUp;
  // Longer runs of one step never win against the parameter.
  if (n <= 4 && !one.empty())
    Consider(best, Leg{Leg::kSteps, kRow, &one, n, one.size() * static_cast<std::size_t>(n)});
  if (const std::size_t size = Move(many, n).size(); size != 0)
    Consider(best, Leg{Leg::kMove, many, nullptr, n, size});
  return best;
}

// From column `from` to column `to` on row `y`; cost kNoWay where there is no way.
MotionPlanner::Leg MotionPlanner::Horizontal(int y, int from, int to,
                                             const Rewrite& rewrite) const {
  Leg best;
  if (from == to) return best;
  best.cost = kNoWay;
  if (!strings_.hpa.empty()) best = Leg{Leg::kMove, kColumn, nullptr, to, Move(kColumn, to).size()};
  // Rewriting cells only carries the cursor right, so a leftward leg returns before that choice.
  if (to < from) {
    const int n = from - to;
    if (n <= 4 && !strings_.cub1.empty())
      Consider(best, Leg{Leg::kSteps, kRow, &strings_.cub1, n,
                         strings_.cub1.size() * static_cast<std::size_t>(n)});
    if (!strings_.cub.empty())
      Consider(best, Leg{Leg::kMove, kLeft, nullptr, n, Move(kLeft, n).size()});
    return best;
  }
  if (to - from == 1 && !strings_.cuf1.empty())
    Consider(best, Leg{Leg::kSteps, kRow, &strings_.cuf1, 1, strings_.cuf1.size()});
  if (!strings_.cuf.empty())
    Consider(best, Leg{Leg::kMove, kRight, nullptr, to - from, Move(kRight, to - from).size()});
  // A rewrite leg keeps its start column in n, not a count. It comes last and so wins only when
  // strictly cheaper than the moves.
  Consider(best,
           Leg{Leg::kRewrite, kRow, nullptr, from, rewrite.RewriteCost(y, from, to, best.cost)});
  return best;
}

MotionPlanner::Way MotionPlanner::Plan(int from_y, int from_x, int y, int x,
                                       const Rewrite& rewrite) const {
  Way best;
  best.cost = Place(y, x).size();
  // A negative position means the cursor's place is unknown, as after writing the last column, so
  // only the absolute move can be used.
  if (from_y < 0 || from_x < 0) return best;
  // Down or up in the column, then along the row; or to the row's start first.
  const Leg vertical = Vertical(from_y, y);
  if (vertical.cost == kNoWay) return best;
  if (const Leg along = Horizontal(y, from_x, x, rewrite); along.cost != kNoWay)
    Consider(best, Way{false, false, vertical, along, vertical.cost + along.cost});
  // From column 60 to column 2, a return leaves two columns to go right instead of 58 to go left,
  // and lets those two cells be rewritten.
  if (!strings_.cr.empty() && x < from_x) {
    if (const Leg along = Horizontal(y, 0, x, rewrite); along.cost != kNoWay)
      Consider(best,
               Way{false, true, vertical, along, strings_.cr.size() + vertical.cost + along.cost});
  }
  return best;
}

std::size_t MotionPlanner::Cost(int from_y, int from_x, int y, int x,
                                const Rewrite& rewrite) const {
  if (from_y == y && from_x == x) return 0;
  return Plan(from_y, from_x, y, x, rewrite).cost;
}

void MotionPlanner::AppendLeg(std::string& out, const Leg& leg, int y, int to,
                              const Rewrite& rewrite) const {
  switch (leg.kind) {
    case Leg::kStay:
      break;
    case Leg::kMove:
      out += Move(leg.move, leg.n);
      break;
    case Leg::kSteps:
      for (int i = 0; i < leg.n; ++i) out += *leg.step;
      break;
    case Leg::kRewrite:
      rewrite.AppendRewrite(out, y, leg.n, to);
      break;
  }
}

void MotionPlanner::Append(std::string& out, int from_y, int from_x, int y, int x,
                           const Rewrite& rewrite) const {
  const Way way = Plan(from_y, from_x, y, x, rewrite);
  if (way.absolute) {
    out += Place(y, x);
    return;
  }
  // The order matters: the horizontal leg was planned on row y and may rewrite that row's cells,
  // so the cursor has to be there first.
  if (way.cr) out += strings_.cr;
  // The vertical leg is never a rewrite, so the column argument goes unused and y merely fills it.
  AppendLeg(out, way.vertical, y, y, rewrite);
  AppendLeg(out, way.horizontal, y, x, rewrite);
}

}  // namespace torvel

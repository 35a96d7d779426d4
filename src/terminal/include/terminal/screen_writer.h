// The screen writer: the bytes that bring a terminal from what it shows to a wanted picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/look.h"
#include "terminal/motion_planner.h"
#include "terminal/terminfo.h"

namespace torvel {

// One terminal cell as it shows: a glyph (a character of the locale, or with `acs` a character
// of the line-drawing set) and its look.
struct ShownCell {
  wchar_t ch = L' ';
  bool acs = false;
  CellLook look;
  bool operator==(const ShownCell&) const = default;
};

// Brings a terminal from what it shows to a wanted picture with as few bytes as it can: only
// changed cells, the cheapest way to the next one, and colours and attributes sent only when
// they change, in one SGR where the terminal's strings allow. Pure: bytes come out as a string.
class ScreenWriter final : private MotionPlanner::Rewrite {
 public:
  explicit ScreenWriter(TermStrings strings);
  // A terminal of a new size whose contents and pen are unknown; every cell is tracked, or with
  // `track_all` false none until Track.
  void Resize(int lines, int columns, bool track_all = true);
  // Tracks only the cells of the rectangle at (`top`, `left`) of `rows` x `columns` (clipped to
  // the terminal), so that what the writer keeps does not grow with the terminal; the cells
  // outside it are margins that show one look only (SetMargins). Forgets what the tracked cells
  // show.
  void Track(int top, int left, int rows, int columns);
  // Wants every cell outside the tracked rectangle to show `blank` (sent at the next Flush).
  void SetMargins(const ShownCell& blank);
  // Clears the terminal to `blank` cells (sent at the next Flush); what it showed is forgotten.
  void Clear(const ShownCell& blank);
  // Wants `cell` at terminal row `y`, column `x` (0-based); outside the tracked rectangle it is
  // ignored.
  void Put(int y, int x, const ShownCell& cell);
  // Sends `bytes` ahead of the next cells; they leave the cursor's place unknown.
  void SendFirst(const std::string& bytes);
  // The bytes that show every wanted cell.
  std::string Flush();
  // The same into `out`, whose buffer the writer keeps for the next flush: a writer flushed again
  // and again into the same string allocates nothing once both have grown.
  void Flush(std::string& out);
  // The bytes that give the terminal its own colours and attributes back, for handing it over;
  // the pen counts as unknown afterwards.
  std::string Reset();

 private:
  struct Pen {
    bool known = false;
    bool acs_known = false;
    bool acs = false;
    CellLook look;
    bool operator==(const Pen&) const = default;
  };
  // Changed cells next to each other on a row, [begin, end).
  struct Run {
    int y, begin, end;
    bool operator==(const Run&) const = default;
  };
  // A flush of a few scattered changes as it went: what it started from (the cursor, the pen, the
  // runs with their wanted cells, and what the runs' rows showed left of their last run, which is
  // all the planning reads) and what it sent and left. The same start gives the same bytes, so a
  // blink's phases, which come back every other time, are planned once.
  struct Replay {
    bool valid = false;
    int cursor_y = -1, cursor_x = -1;
    Pen pen;
    std::vector<Run> runs;
    std::vector<ShownCell> wanted;
    std::vector<ShownCell> rows_shown;
    std::vector<char> rows_known;
    std::string bytes;
    std::vector<std::uint8_t> wanted_bytes;  // the length of each wanted glyph, as sent
    int after_y = -1, after_x = -1;
    Pen after_pen;
  };
  // Up to this many runs may be reordered (the search is quadratic in their number).
  static constexpr std::size_t kNearestFirstRuns = 24;

  // Inline: every changed cell and every replayed one passes through both.
  std::size_t Index(int y, int x) const {
    return static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(cols_) +
           static_cast<std::size_t>(x - left_);
  }
  bool Tracked(int y, int x) const {
    return y >= top_ && y < top_ + rows_ && x >= left_ && x < left_ + cols_;
  }
  void FlushMargins();
  void MoveTo(int y, int x);
  std::size_t RewriteCost(int y, int from, int to, std::size_t limit) const override;
  void AppendRewrite(std::string& out, int y, int from, int to) const override;
  // Into `runs`; forgets which rows held them.
  void DirtyRuns(std::vector<Run>& runs);
  std::size_t StepCost(int from_y, int from_x, int y, int x) const;
  void After(const Run& run, int& y, int& x) const;
  // The runs each time to the one cheapest to reach; `tour_cost` gets the moves' bytes.
  std::vector<Run> NearestFirst(std::vector<Run> runs, std::size_t& tour_cost) const;
  std::size_t TourCost(const std::vector<Run>& runs) const;
  // The start of a flush of `runs`, as a Replay keeps it.
  void Describe(const std::vector<Run>& runs, Replay& start) const;
  // Whether a flush of `runs` starts now as `replay`'s did, read where it stands.
  bool StartsAs(const Replay& replay, const std::vector<Run>& runs) const;
  // Writes the runs in the cheapest order found.
  void WriteScattered(std::vector<Run>& runs);
  void WriteRun(const Run& run);
  std::string RepeatLast(int n) const;
  void SetLook(const CellLook& look);
  void SetAcs(bool acs);
  void AfterReset();
  // Bytes of the glyph of `cell`, in the locale's encoding.
  const std::string& GlyphBytes(const ShownCell& cell) const;

  TermStrings strings_;
  MotionPlanner planner_;
  int lines_ = 0;
  int columns_ = 0;
  int top_ = 0;  // the tracked rectangle
  int left_ = 0;
  int rows_ = 0;
  int cols_ = 0;
  ShownCell margin_;
  bool margin_known_ = false;  // the margins show margin_
  bool margin_dirty_ = false;  // ... and must be sent
  std::vector<ShownCell> shown_;
  std::vector<std::uint8_t> shown_bytes_;  // the length of each shown glyph in the locale's bytes
  std::vector<ShownCell> wanted_;
  std::vector<char> known_;  // whether shown_ is what the terminal really shows
  std::vector<char> dirty_;  // wanted_ differs from what the terminal shows
  // Of each tracked row, the columns [begin, end) (from left_) that may hold dirty cells; none
  // where begin >= end.
  struct DirtySpan {
    int begin = 0, end = 0;
  };
  std::vector<DirtySpan> dirty_rows_;
  std::vector<Run> runs_;  // this flush's, kept for its memory
  bool any_dirty_ = false;
  Pen pen_;
  Replay replays_[2];      // the last two scattered flushes
  int last_replayed_ = 0;  // the one sent last: a blink's next phase is the other
  Replay scratch_;         // the start of this one, kept when it is planned anew
  int next_replay_ = 0;
  int cursor_y_ = -1;  // -1: the cursor's place is unknown
  int cursor_x_ = -1;
  std::string out_;
  mutable std::unordered_map<wchar_t, std::string> encoded_;  // glyphs in the locale's bytes
};

}  // namespace torvel

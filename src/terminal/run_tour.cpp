// The order a flush writes scattered changes in: the changed cells as runs, the tour through
// them that costs the fewest bytes of motion, and a flush that starts as a recent one did sent
// again as it went.
#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "terminal/screen_writer.h"

namespace torvel {

void ScreenWriter::Describe(const std::vector<Run>& runs, Replay& start) const {
  start.cursor_y = cursor_y_;
  start.cursor_x = cursor_x_;
  start.pen = pen_;
  start.runs = runs;
  start.wanted.clear();
  start.rows_shown.clear();
  start.rows_known.clear();
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Run& run = runs[k];
    start.wanted.insert(start.wanted.end(),
                        wanted_.begin() + static_cast<std::ptrdiff_t>(Index(run.y, run.begin)),
                        wanted_.begin() + static_cast<std::ptrdiff_t>(Index(run.y, run.end)));
    // The planner reads a row's cells only to write them again on the way to a run of that row,
    // so those left of its last run are all it can read. The runs come in reading order.
    if (k + 1 < runs.size() && runs[k + 1].y == run.y) continue;
    const auto from = static_cast<std::ptrdiff_t>(Index(run.y, left_));
    const auto to = static_cast<std::ptrdiff_t>(Index(run.y, run.begin));
    start.rows_shown.insert(start.rows_shown.end(), shown_.begin() + from, shown_.begin() + to);
    start.rows_known.insert(start.rows_known.end(), known_.begin() + from, known_.begin() + to);
  }
}

bool ScreenWriter::StartsAs(const Replay& replay, const std::vector<Run>& runs) const {
  if (!replay.valid || replay.cursor_y != cursor_y_ || replay.cursor_x != cursor_x_ ||
      !(replay.pen == pen_) || replay.runs != runs)
    return false;
  // The same walk as Describe's, compared where the cells stand rather than copied first.
  std::size_t wanted = 0;
  std::size_t row = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Run& run = runs[k];
    const std::size_t begin = Index(run.y, run.begin);
    const std::size_t n = static_cast<std::size_t>(run.end - run.begin);
    if (!std::equal(wanted_.begin() + static_cast<std::ptrdiff_t>(begin),
                    wanted_.begin() + static_cast<std::ptrdiff_t>(begin + n),
                    replay.wanted.begin() + static_cast<std::ptrdiff_t>(wanted)))
      return false;
    wanted += n;
    if (k + 1 < runs.size() && runs[k + 1].y == run.y) continue;
    const std::size_t from = Index(run.y, left_);
    const std::size_t left = begin - from;
    if (replay.rows_shown.size() < row + left ||
        !std::equal(shown_.begin() + static_cast<std::ptrdiff_t>(from),
                    shown_.begin() + static_cast<std::ptrdiff_t>(begin),
                    replay.rows_shown.begin() + static_cast<std::ptrdiff_t>(row)) ||
        !std::equal(known_.begin() + static_cast<std::ptrdiff_t>(from),
                    known_.begin() + static_cast<std::ptrdiff_t>(begin),
                    replay.rows_known.begin() + static_cast<std::ptrdiff_t>(row)))
      return false;
    row += left;
  }
  return row == replay.rows_shown.size();
}

void ScreenWriter::WriteScattered(std::vector<Run>& runs) {
  for (const int slot : {last_replayed_ ^ 1, last_replayed_}) {
    const Replay& replay = replays_[slot];
    if (!StartsAs(replay, runs)) continue;
    last_replayed_ = slot;
    out_ += replay.bytes;
    std::size_t k = 0;
    for (const Run& run : runs) {
      for (int x = run.begin; x < run.end; ++x, ++k) {
        const std::size_t i = Index(run.y, x);
        shown_[i] = wanted_[i];
        shown_bytes_[i] = replay.wanted_bytes[k];
        known_[i] = 1;
        dirty_[i] = 0;
      }
    }
    cursor_y_ = replay.after_y;
    cursor_x_ = replay.after_x;
    pen_ = replay.after_pen;
    return;
  }
  Replay& spare = scratch_;
  Describe(runs, spare);
  // A few scattered changes (a blinking frame) may go cheaper in another order than reading
  // order: each time to the change cheapest to reach, where that moves the cursor less in all.
  std::size_t nearest_cost = 0;
  std::vector<Run> nearest = NearestFirst(runs, nearest_cost);
  const std::vector<Run>& order = nearest_cost < TourCost(runs) ? nearest : runs;
  const std::size_t from = out_.size();
  for (const Run& run : order) WriteRun(run);
  spare.bytes.assign(out_, from);
  // In the replay's order of the runs, which is reading order.
  spare.wanted_bytes.clear();
  for (const Run& run : runs) {
    for (int x = run.begin; x < run.end; ++x)
      spare.wanted_bytes.push_back(shown_bytes_[Index(run.y, x)]);
  }
  spare.after_y = cursor_y_;
  spare.after_x = cursor_x_;
  spare.after_pen = pen_;
  spare.valid = true;
  std::swap(replays_[next_replay_], spare);
  last_replayed_ = next_replay_;
  next_replay_ ^= 1;
}

// The motion cost of a change at (y, x) from where the cursor stands after the one before.
std::size_t ScreenWriter::StepCost(int from_y, int from_x, int y, int x) const {
  return planner_.Cost(from_y, from_x, y, x, *this);
}

// Where the cursor stands after writing `run`.
void ScreenWriter::After(const Run& run, int& y, int& x) const {
  const bool last_column = run.end == columns_;
  y = last_column ? -1 : run.y;
  x = last_column ? -1 : run.end;
}

std::vector<ScreenWriter::Run> ScreenWriter::NearestFirst(std::vector<Run> runs,
                                                          std::size_t& tour_cost) const {
  int y = cursor_y_;
  int x = cursor_x_;
  tour_cost = 0;
  for (std::size_t done = 0; done < runs.size(); ++done) {
    std::size_t pick = done;
    std::size_t cost = StepCost(y, x, runs[done].y, runs[done].begin);
    for (std::size_t k = done + 1; k < runs.size() && cost > 0; ++k) {
      const std::size_t c = StepCost(y, x, runs[k].y, runs[k].begin);
      if (c < cost) {
        cost = c;
        pick = k;
      }
    }
    std::swap(runs[done], runs[pick]);
    tour_cost += cost;
    After(runs[done], y, x);
  }
  return runs;
}

std::size_t ScreenWriter::TourCost(const std::vector<Run>& runs) const {
  int y = cursor_y_;
  int x = cursor_x_;
  std::size_t cost = 0;
  for (const Run& run : runs) {
    cost += StepCost(y, x, run.y, run.begin);
    After(run, y, x);
  }
  return cost;
}

// The changed cells as runs along the rows, in reading order.
void ScreenWriter::DirtyRuns(std::vector<Run>& runs) {
  runs.clear();
  // Writing the bottom right cell of a terminal that wraps at once would scroll it.
  const bool corner_scrolls = strings_.am && !strings_.xenl;
  for (int y = top_; y < top_ + rows_; ++y) {
    DirtySpan& span = dirty_rows_[static_cast<std::size_t>(y - top_)];
    if (span.begin >= span.end) continue;
    const DirtySpan seen = std::exchange(span, DirtySpan{});
    const char* dirty = dirty_.data() + Index(y, left_);
    const int last =
        corner_scrolls && y == lines_ - 1 && left_ + cols_ == columns_ ? cols_ - 1 : cols_;
    const int end = std::min(seen.end, last);
    for (int k = seen.begin; k < end; ++k) {
      if (dirty[k] == 0) continue;
      const int x = left_ + k;
      if (!runs.empty() && runs.back().y == y && runs.back().end == x) {
        ++runs.back().end;
      } else {
        runs.push_back(Run{y, x, x + 1});
      }
    }
  }
}

}  // namespace torvel

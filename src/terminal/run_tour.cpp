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

void ScreenWriter::WriteScattered(std::vector<Run> runs) {
  Replay& spare = scratch_;
  Describe(runs, spare);
  for (const Replay& replay : replays_) {
    if (!replay.valid || replay.cursor_y != spare.cursor_y || replay.cursor_x != spare.cursor_x ||
        !(replay.pen == spare.pen) || replay.runs != spare.runs || replay.wanted != spare.wanted ||
        replay.rows_known != spare.rows_known || replay.rows_shown != spare.rows_shown)
      continue;
    out_ += replay.bytes;
    for (const Run& run : runs) {
      for (int x = run.begin; x < run.end; ++x) {
        const std::size_t i = Index(run.y, x);
        shown_[i] = wanted_[i];
        shown_bytes_[i] = static_cast<std::uint8_t>(GlyphBytes(wanted_[i]).size());
        known_[i] = 1;
        dirty_[i] = 0;
      }
    }
    cursor_y_ = replay.after_y;
    cursor_x_ = replay.after_x;
    pen_ = replay.after_pen;
    return;
  }
  // A few scattered changes (a blinking frame) may go cheaper in another order than reading
  // order: each time to the change cheapest to reach, where that moves the cursor less in all.
  std::size_t nearest_cost = 0;
  std::vector<Run> nearest = NearestFirst(runs, nearest_cost);
  if (nearest_cost < TourCost(runs)) runs.swap(nearest);
  const std::size_t from = out_.size();
  for (const Run& run : runs) WriteRun(run);
  spare.bytes.assign(out_, from);
  spare.after_y = cursor_y_;
  spare.after_x = cursor_x_;
  spare.after_pen = pen_;
  spare.valid = true;
  std::swap(replays_[next_replay_], spare);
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
std::vector<ScreenWriter::Run> ScreenWriter::DirtyRuns() {
  std::vector<Run> runs;
  // Writing the bottom right cell of a terminal that wraps at once would scroll it.
  const bool corner_scrolls = strings_.am && !strings_.xenl;
  for (int y = top_; y < top_ + rows_; ++y) {
    char& row_dirty = dirty_rows_[static_cast<std::size_t>(y - top_)];
    if (row_dirty == 0) continue;
    row_dirty = 0;
    const char* dirty = dirty_.data() + Index(y, left_);
    const int end =
        corner_scrolls && y == lines_ - 1 && left_ + cols_ == columns_ ? cols_ - 1 : cols_;
    for (int k = 0; k < end; ++k) {
      if (dirty[k] == 0) continue;
      const int x = left_ + k;
      if (!runs.empty() && runs.back().y == y && runs.back().end == x) {
        ++runs.back().end;
      } else {
        runs.push_back(Run{y, x, x + 1});
      }
    }
  }
  return runs;
}

}  // namespace torvel

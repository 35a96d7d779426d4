#include "terminal/screen_writer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>

namespace torvel {
namespace {

// The parameters of a plain SGR "ESC [ params m", or nullopt for any other string.
std::optional<std::string> SgrParameters(const std::string& sequence) {
  if (sequence.size() < 4 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'm')
    return std::nullopt;
  std::string params = sequence.substr(2, sequence.size() - 3);
  for (char c : params) {
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  }
  return params;
}

// Appends the SGR strings in `parts`, merging plain ones that follow each other into one.
void AppendSgr(std::string& out, const std::vector<std::string>& parts) {
  std::string merged;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    const auto params = SgrParameters(part);
    if (!params) {
      if (!merged.empty()) out += "\x1b[" + merged + "m";
      merged.clear();
      out += part;
    } else {
      merged += (merged.empty() ? "" : ";") + *params;
    }
  }
  if (!merged.empty()) out += "\x1b[" + merged + "m";
}

// The string that sets a foreground (`sgr` 38) or background (48) colour: a 24-bit one as the
// ECMA-48 sequence itself, since a terminfo string takes a colour number; any other by the
// terminal's own string.
std::string ColourString(const std::string& cap, int colour, int sgr) {
  if (colour < kDirectColour) return Param(cap, colour);
  const int rgb = colour & 0xFFFFFF;
  return "\x1b[" + std::to_string(sgr) + ";2;" + std::to_string(rgb >> 16) + ";" +
         std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF) + "m";
}

bool HasAttributes(const CellLook& look) {
  return look.bold || look.blink || look.reverse;
}

}  // namespace

ScreenWriter::ScreenWriter(TermStrings strings) : strings_(strings), planner_(std::move(strings)) {}

void ScreenWriter::Resize(int lines, int columns, bool track_all) {
  lines_ = std::max(lines, 0);
  columns_ = std::max(columns, 0);
  margin_known_ = margin_dirty_ = false;
  Track(0, 0, track_all ? lines_ : 0, track_all ? columns_ : 0);
}

void ScreenWriter::Track(int top, int left, int rows, int columns) {
  top_ = std::clamp(top, 0, lines_);
  left_ = std::clamp(left, 0, columns_);
  rows_ = std::clamp(rows, 0, lines_ - top_);
  cols_ = std::clamp(columns, 0, columns_ - left_);
  const auto cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  // Released, not only emptied: a huge terminal's cells are not kept once it shrinks.
  std::vector<ShownCell>().swap(shown_);
  std::vector<std::uint8_t>().swap(shown_bytes_);
  std::vector<ShownCell>().swap(wanted_);
  std::vector<char>().swap(known_);
  std::vector<char>().swap(dirty_);
  shown_.assign(cells, ShownCell{});
  shown_bytes_.assign(cells, 1);
  wanted_.assign(cells, ShownCell{});
  known_.assign(cells, 0);
  dirty_.assign(cells, 0);
  std::vector<DirtySpan>().swap(dirty_rows_);
  dirty_rows_.assign(static_cast<std::size_t>(rows_), DirtySpan{});
  any_dirty_ = false;
  pen_ = Pen{};
  cursor_y_ = cursor_x_ = -1;
  planner_.KeepPlaces(top_, left_, rows_, cols_);
  replays_[0].valid = replays_[1].valid = false;
}

void ScreenWriter::SetMargins(const ShownCell& blank) {
  if (margin_known_ && margin_ == blank) return;
  margin_ = blank;
  margin_known_ = false;
  margin_dirty_ = true;
}

// Writes the margins row by row as runs of blanks: they cost bytes by their area, never memory.
void ScreenWriter::FlushMargins() {
  margin_dirty_ = false;
  margin_known_ = true;
  const auto run = [this](int y, int from, int to) {
    // Writing the bottom right cell of a terminal that wraps at once would scroll it.
    if (y == lines_ - 1 && to == columns_ && strings_.am && !strings_.xenl) --to;
    if (from >= to) return;
    MoveTo(y, from);
    SetLook(margin_.look);
    SetAcs(false);
    out_.append(static_cast<std::size_t>(to - from), ' ');
    cursor_x_ = to == columns_ ? -1 : to;
    if (to == columns_) cursor_y_ = -1;
  };
  for (int y = 0; y < lines_; ++y) {
    if (y < top_ || y >= top_ + rows_ || cols_ == 0) {
      run(y, 0, columns_);
    } else {
      run(y, 0, left_);
      run(y, left_ + cols_, columns_);
    }
  }
}

void ScreenWriter::Clear(const ShownCell& blank) {
  out_ += strings_.sgr0;
  AfterReset();
  SetLook(blank.look);
  out_ += strings_.clear;
  cursor_y_ = cursor_x_ = -1;
  // Without background-colour erase the terminal clears to its own colours.
  ShownCell cleared;
  cleared.look.foreground = cleared.look.background = -1;
  const bool exact = strings_.bce || (blank.look.foreground < 0 && !HasAttributes(blank.look));
  const ShownCell& now = exact ? blank : cleared;
  std::fill(shown_.begin(), shown_.end(), now);
  std::fill(shown_bytes_.begin(), shown_bytes_.end(),
            static_cast<std::uint8_t>(GlyphBytes(now).size()));
  std::fill(wanted_.begin(), wanted_.end(), blank);
  std::fill(known_.begin(), known_.end(), 1);
  std::fill(dirty_.begin(), dirty_.end(), exact ? 0 : 1);
  std::fill(dirty_rows_.begin(), dirty_rows_.end(), exact ? DirtySpan{} : DirtySpan{0, cols_});
  any_dirty_ = !exact && !dirty_.empty();
  margin_ = blank;
  margin_known_ = exact;
  margin_dirty_ = !exact;
}

void ScreenWriter::Put(int y, int x, const ShownCell& cell) {
  if (!Tracked(y, x)) return;
  const std::size_t i = Index(y, x);
  wanted_[i] = cell;
  const bool dirty = known_[i] == 0 || !(shown_[i] == cell);
  dirty_[i] = dirty ? 1 : 0;
  if (dirty) {
    DirtySpan& span = dirty_rows_[static_cast<std::size_t>(y - top_)];
    const int k = x - left_;
    if (span.begin >= span.end) {
      span = {k, k + 1};
    } else {
      span.begin = std::min(span.begin, k);
      span.end = std::max(span.end, k + 1);
    }
    any_dirty_ = true;
  }
}

const std::string& ScreenWriter::GlyphBytes(const ShownCell& cell) const {
  const bool one_byte = cell.acs || static_cast<std::uint32_t>(cell.ch) < 0x80;
  if (one_byte) {
    static const std::array<std::string, 256> kBytes = [] {
      std::array<std::string, 256> bytes;
      for (std::size_t c = 0; c < bytes.size(); ++c)
        bytes[c] = std::string(1, static_cast<char>(c));
      return bytes;
    }();
    return kBytes[static_cast<std::uint8_t>(cell.ch)];
  }
  // A screen shows a few hundred glyphs at most: each is encoded in the locale once.
  auto [at, added] = encoded_.try_emplace(cell.ch);
  if (added) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(buffer, cell.ch, &state);
    at->second = n == static_cast<std::size_t>(-1) ? std::string("?") : std::string(buffer, n);
  }
  return at->second;
}

void ScreenWriter::AfterReset() {
  pen_.known = true;
  pen_.look = CellLook{};
  pen_.look.foreground = pen_.look.background = -1;
  // Most terminals' reset also leaves the line-drawing set; where it says so, trust it.
  pen_.acs_known =
      !strings_.rmacs.empty() && strings_.sgr0.find(strings_.rmacs) != std::string::npos;
  pen_.acs = false;
}

void ScreenWriter::SetLook(const CellLook& look) {
  if (pen_.known && pen_.look.foreground == look.foreground &&
      pen_.look.background == look.background && pen_.look.bold == look.bold &&
      pen_.look.blink == look.blink && pen_.look.reverse == look.reverse)
    return;
  std::vector<std::string> parts;
  const bool drop = !pen_.known || (pen_.look.bold && !look.bold) ||
                    (pen_.look.blink && !look.blink) || (pen_.look.reverse && !look.reverse);
  if (drop) {
    parts.push_back(strings_.sgr0);
    const Pen before = pen_;
    AfterReset();
    // A reset that does not leave the line-drawing set keeps it as it was.
    if (!pen_.acs_known && before.acs_known) {
      pen_.acs_known = true;
      pen_.acs = before.acs;
    }
  }
  if (look.bold && !pen_.look.bold) parts.push_back(strings_.bold);
  if (look.blink && !pen_.look.blink) parts.push_back(strings_.blink);
  if (look.reverse && !pen_.look.reverse) parts.push_back(strings_.rev);
  if (look.foreground >= 0 && look.foreground != pen_.look.foreground)
    parts.push_back(ColourString(strings_.setaf, look.foreground, 38));
  if (look.background >= 0 && look.background != pen_.look.background)
    parts.push_back(ColourString(strings_.setab, look.background, 48));
  AppendSgr(out_, parts);
  pen_.look = look;
}

void ScreenWriter::SetAcs(bool acs) {
  if (pen_.acs_known && pen_.acs == acs) return;
  out_ += acs ? strings_.smacs : strings_.rmacs;
  pen_.acs_known = true;
  pen_.acs = acs;
}

void ScreenWriter::MoveTo(int y, int x) {
  if (cursor_y_ == y && cursor_x_ == x) return;
  if (!strings_.msgr && pen_.known && HasAttributes(pen_.look)) {
    out_ += strings_.sgr0;
    AfterReset();
  }
  planner_.Append(out_, cursor_y_, cursor_x_, y, x, *this);
  cursor_y_ = y;
  cursor_x_ = x;
}

// Writing the cells in between again, when they show in the pen's look already.
std::size_t ScreenWriter::RewriteCost(int y, int from, int to, std::size_t limit) const {
  if (!pen_.known || !pen_.acs_known) return MotionPlanner::kNoWay;
  std::size_t cost = 0;
  for (int gx = from; gx < to; ++gx) {
    if (!Tracked(y, gx)) return MotionPlanner::kNoWay;
    const std::size_t i = Index(y, gx);
    if (known_[i] == 0 || shown_[i].acs != pen_.acs || !(shown_[i].look == pen_.look))
      return MotionPlanner::kNoWay;
    cost += shown_bytes_[i];
    if (cost >= limit) return MotionPlanner::kNoWay;
  }
  return cost;
}

void ScreenWriter::AppendRewrite(std::string& out, int y, int from, int to) const {
  for (int gx = from; gx < to; ++gx) out += GlyphBytes(shown_[Index(y, gx)]);
}

void ScreenWriter::SendFirst(const std::string& bytes) {
  out_ += bytes;
  cursor_y_ = cursor_x_ = -1;
}

std::string ScreenWriter::Flush() {
  std::string out;
  Flush(out);
  return out;
}

void ScreenWriter::Flush(std::string& out) {
  if (margin_dirty_) FlushMargins();
  if (any_dirty_) {
    any_dirty_ = false;
    DirtyRuns(runs_);
    if (runs_.size() <= kNearestFirstRuns) {
      WriteScattered(runs_);
    } else {
      for (const Run& run : runs_) WriteRun(run);
    }
  }
  out.clear();
  out.swap(out_);
}

void ScreenWriter::WriteRun(const Run& run) {
  for (int x = run.begin; x < run.end;) {
    const std::size_t i = Index(run.y, x);
    const ShownCell& cell = wanted_[i];
    MoveTo(run.y, x);
    SetLook(cell.look);
    SetAcs(cell.acs);
    const std::string& glyph = GlyphBytes(cell);
    out_ += glyph;
    // The same cell again and again: the terminal repeats it, where that is shorter. Only an
    // ASCII glyph: the string's glyph is one byte, and tmux repeats no other.
    int count = 1;
    const bool ascii = !cell.acs && static_cast<std::uint32_t>(cell.ch) < 0x80;
    if (ascii && !strings_.rep.empty()) {
      while (x + count < run.end && wanted_[i + static_cast<std::size_t>(count)] == cell) ++count;
    }
    const std::string repeat = count > 1 ? RepeatLast(count - 1) : std::string();
    if (!repeat.empty() && repeat.size() < glyph.size() * static_cast<std::size_t>(count - 1)) {
      out_ += repeat;
    } else {
      count = 1;
    }
    for (int k = 0; k < count; ++k) {
      dirty_[i + static_cast<std::size_t>(k)] = 0;
      shown_[i + static_cast<std::size_t>(k)] = cell;
      shown_bytes_[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(glyph.size());
      known_[i + static_cast<std::size_t>(k)] = 1;
    }
    x += count;
    // After the last column the cursor waits to wrap, or has wrapped.
    const bool last_column = x == columns_;
    cursor_x_ = last_column ? -1 : x;
    if (last_column) cursor_y_ = -1;
  }
}

// The terminal's string that repeats the glyph just written `n` times more, or "". Its glyph
// parameter is one byte: the string is made with a stand-in and used without it.
std::string ScreenWriter::RepeatLast(int n) const {
  if (strings_.rep.empty()) return {};
  const std::string made = Param(strings_.rep, 'x', n + 1);
  return made.size() > 1 && made[0] == 'x' ? made.substr(1) : std::string();
}

std::string ScreenWriter::Reset() {
  std::string out = Flush();
  out += strings_.sgr0;
  out += strings_.op;
  AfterReset();
  if (!pen_.acs_known) out += strings_.rmacs;
  // What ncurses sends next is not known here.
  pen_ = Pen{};
  cursor_y_ = cursor_x_ = -1;
  return out;
}

}  // namespace torvel

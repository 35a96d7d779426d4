// The back end's drawing: the model placed in the terminal by its layout, only the changed cells
// sent, the margins blank, and the too-small message while the model does not fit.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "terminal/glyphs.h"
#include "terminal/terminal.h"

namespace torvel {
namespace {

// Model rows 24 and 25, the ones the layout may leave out.
constexpr std::uint32_t kDroppableRows = 3u << (kRows - 2);

// The first column from `x` on where the two rows of cells differ, or kColumns.
int NextDifference(const std::uint16_t* a, const std::uint16_t* b, int x) {
  // Four cells at a time: a changed row mostly holds only a few changed cells.
  for (; x + 4 <= kColumns; x += 4) {
    std::uint64_t wa = 0;
    std::uint64_t wb = 0;
    std::memcpy(&wa, a + x, sizeof wa);
    std::memcpy(&wb, b + x, sizeof wb);
    if (wa != wb) break;
  }
  while (x < kColumns && a[x] == b[x]) ++x;
  return x;
}

}  // namespace

void TerminalBackend::SetColourMode(ColourMode mode) {
  colour_mode_ = mode;
  for (std::size_t a = 0; a < looks_.size(); ++a)
    looks_[a] = LookOf(static_cast<std::uint8_t>(a), mode);
}

ShownCell TerminalBackend::Blank() const {
  ShownCell blank;
  blank.look = looks_[0x07];
  return blank;
}

ShownCell TerminalBackend::CellFor(std::uint16_t cell) const {
  const CellLook& look = looks_[cell >> 8];
  const Glyph& glyph = glyphs_[look.hidden ? ' ' : (cell & 0xFF)];
  ShownCell shown;
  shown.ch = glyph.ch;
  shown.acs = glyph.acs;
  shown.look = look;
  return shown;
}

void TerminalBackend::PutMargins(int shown_rows) {
  // Only the model's own cells are tracked: the margins cost no memory however large they are.
  writer_.Track(layout_.top, layout_.left, shown_rows, kColumns);
  writer_.SetMargins(Blank());
}

bool TerminalBackend::ModelIsBlank() const {
  const std::uint16_t first = model_[0];
  if ((first & 0xFF) != ' ' || !(CellFor(first) == Blank())) return false;
  return std::all_of(model_.begin(), model_.end(),
                     [&](std::uint16_t cell) { return cell == first; });
}

void TerminalBackend::Render() {
  blank_held_ = false;
  // The layout follows the size and the last two rows only; each new size repaints.
  for (bool planned = !repaint_ && !shown_.empty() && (changed_rows_ & kDroppableRows) == 0;
       !planned;) {
    const Layout layout = PlanLayout(model_, lines_, columns_);
    if (layout.fits) {
      if (!(layout == layout_)) {
        layout_ = layout;
        shown_.clear();
      }
      break;
    }
    ShowTooSmall(layout);
    WaitForLargerTerminal();
  }
  const int shown_rows = layout_.dropped_row != 0 ? kRows - 1 : kRows;
  bool every_cell = false;
  if (repaint_ || shown_.empty()) {
    // A clear first: the terminal may show anything after a resize or a resume.
    repaint_ = false;
    PutMargins(shown_rows);
    writer_.Clear(Blank());
    shown_.assign(static_cast<std::size_t>(shown_rows * kColumns), 0);
    changed_rows_ = (1u << kRows) - 1;
    every_cell = true;
  }
  for (int y = 0; y < shown_rows; ++y) {
    const int row = layout_.dropped_row != 0 && y + 1 >= layout_.dropped_row ? y + 2 : y + 1;
    if ((changed_rows_ & (1u << (row - 1))) == 0) continue;
    const std::uint16_t* cells = model_.data() + static_cast<std::size_t>((row - 1) * kColumns);
    std::uint16_t* shown = shown_.data() + static_cast<std::size_t>(y * kColumns);
    for (int x = every_cell ? 0 : NextDifference(cells, shown, 0); x < kColumns;
         x = every_cell ? x + 1 : NextDifference(cells, shown, x + 1)) {
      shown[x] = cells[x];
      writer_.Put(layout_.top + y, layout_.left + x, CellFor(cells[x]));
    }
  }
  changed_rows_ = 0;
  writer_.Flush(sending_);
  Send(sending_);
}

void TerminalBackend::ShowTooSmall(const Layout& layout) {
  const ShownCell blank = Blank();
  const auto lines = TooSmallLines(kColumns, layout.need_rows, columns_, lines_);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (lines_ - count) / 2);
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, static_cast<int>(line.size()));
  writer_.Track(top, std::max(0, (columns_ - widest) / 2), count, widest);
  writer_.Clear(blank);
  writer_.SetMargins(blank);
  for (int i = 0; i < count && top + i < lines_; ++i) {
    const auto& line = lines[static_cast<std::size_t>(i)];
    const int width = static_cast<int>(line.size());
    const int left = std::max(0, (columns_ - width) / 2);
    ShownCell cell = blank;
    for (int x = 0; x < width && left + x < columns_; ++x) {
      cell.ch = static_cast<wchar_t>(static_cast<unsigned char>(line[static_cast<std::size_t>(x)]));
      writer_.Put(top + i, left + x, cell);
    }
  }
  Send(writer_.Flush());
  shown_.clear();
  repaint_ = true;
}

void TerminalBackend::WaitForLargerTerminal() {
  // Keys typed while the message stands do not reach the game; a half-read sequence is
  // dropped with them so that its tail cannot turn into keys.
  decoder_.DropPartial();
  do {
    ReadInput(-1, false);
  } while (!HandleSignals(false));
}

}  // namespace torvel

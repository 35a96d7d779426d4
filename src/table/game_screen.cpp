/*
 * Draws the fixed parts of the game screen: the title bar, the score bar and the framed table,
 * plus the prompts that appear on the frame's bottom edge. Later prints cover earlier ones, so
 * wide bars come before the texts on them. A prompt is centred by its glyph count, and ErasePrompt
 * must be given that same count to put the edge back where ShowPrompt wrote.
 */
#include "table/game_screen.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/text.h"
#include "display/display.h"
#include "table/geometry.h"

namespace torvel {

namespace {

constexpr std::string_view kTitle = "      Torvel      ";
// The caption beside the title: exactly 18 columns.
constexpr std::string_view kCaption = "   Kaartspel      ";

// The table's frame, columns 2-79 of rows 3-23, as CP437 codes.
constexpr int kTableColumns = 78;
constexpr Cp437Row<kTableColumns> kTableTop{"┌", "─", "┐"};
constexpr Cp437Row<kTableColumns> kTableSide{"│", " ", "│"};
constexpr Cp437Row<kTableColumns> kTableBottom{"└", "─", "┘"};
// The bottom edge under the prompts: as much of it as a prompt covered.
constexpr Cp437Row<kTableColumns> kEdge{"─", "─", "─"};

// Characters, not bytes: the prompts are UTF-8 with one column per glyph.
int GlyphCount(std::string_view text) {
  int count = 0;
  for (const char byte : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is the bytes C3 A9 and
    // counts once.
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

void DrawGameScreen(Game& g) {
  g.con.SetColor(15, 0);
  g.con.ClearScreen();
  SetScheme(g, 1);
  PrintAt(g, 1, 1, Repeat(" ", 80));
  SetScheme(g, 3);
  PrintAt(g, 1, 1, kTitle);
  PrintAt(g, 1, 63, kCaption);
  SetScheme(g, 4);
  PrintAt(g, 25, 3, Repeat(" ", 76));
  // In monochrome the two score panels take the scheme of the bar around them.
  SetScheme(g, IsMonochrome(g) ? 4 : 1);
  PrintAt(g, 25, 3, Repeat(" ", 19));
  PrintAt(g, 25, 59, Repeat(" ", 20));
  PrintAt(g, 25, 7, g.s.ScoreLabel(1) + " :   0");
  PrintAt(g, 25, 62, g.s.ScoreLabel(2) + " :   0");
  ClearTable(g);
}

void ClearTable(Game& g) {
  SetScheme(g, 2);
  PrintCodesAt(g, 3, 2, kTableTop.view());
  for (int row = 4; row <= 22; ++row) ClearTableRow(g, row);
  PrintCodesAt(g, 23, 2, kTableBottom.view());
}

void ClearTableRow(Game& g, int row) {
  // Set on each call because the row may be cleared on its own. Both side edges are redrawn too,
  // so `row` should be 4 to 22, between the top and bottom edges.
  SetScheme(g, 2);
  PrintCodesAt(g, row, 2, kTableSide.view());
}

void ShowPrompt(Game& g, std::string_view text) {
  SetScheme(g, 2);
  PrintAt(g, kPromptRow, PromptArea(text).left, text);
}

void ErasePrompt(Game& g, int columns) {
  TORVEL_ASSERT(columns >= 0 && columns <= kTableColumns);
  const int count = std::clamp(columns, 0, kTableColumns);
  SetScheme(g, 2);
  if (count == kPromptEraserColumns) {
    // The same start column as PromptArea gives for a text of `count` glyphs; the two formulas
    // must stay equal.
    LocateHidden(g, kPromptRow, kPromptCentre - count / 2);
    g.con.PrintRepeatedHere<kPromptEraserColumns>(static_cast<std::uint8_t>(kEdge.codes[0]));
    return;
  }
  PrintCodesAt(g, kPromptRow, kPromptCentre - count / 2,
               kEdge.view().substr(0, static_cast<std::size_t>(count)));
}

CellArea PromptArea(std::string_view text) {
  const int columns = GlyphCount(text);
  // With 8 glyphs the area runs from centre - 4 to centre + 3, with 7 from centre - 3 to centre +
  // 3. An empty text gives a right side one less than the left.
  const int left = kPromptCentre - columns / 2;
  return {kPromptRow, left, kPromptRow, left + columns - 1};
}

}  // namespace torvel

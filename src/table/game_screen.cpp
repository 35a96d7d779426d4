#include "table/game_screen.h"

#include "console/text.h"
#include "display/display.h"
#include "table/geometry.h"

namespace torvel {

namespace {

constexpr std::string_view kTitle = "      Torvel      ";
// The caption beside the title: exactly 18 columns.
constexpr std::string_view kCaption = "   Kaartspel      ";

// Characters, not bytes: the prompts and erasers are UTF-8 with one column per glyph.
int GlyphCount(std::string_view text) {
  int count = 0;
  for (const char byte : text) {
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
  SetScheme(g, IsMonochrome(g) ? 4 : 1);
  PrintAt(g, 25, 3, Repeat(" ", 19));
  PrintAt(g, 25, 59, Repeat(" ", 20));
  PrintAt(g, 25, 7, g.s.ScoreLabel(1) + " :   0");
  PrintAt(g, 25, 62, g.s.ScoreLabel(2) + " :   0");
  ClearTable(g);
}

void ClearTable(Game& g) {
  SetScheme(g, 2);
  PrintAt(g, 3, 2, "┌" + Repeat("─", 76) + "┐");
  const std::string side = "│" + Repeat(" ", 76) + "│";
  for (int row = 4; row <= 22; ++row) PrintAt(g, row, 2, side);
  PrintAt(g, 23, 2, "└" + Repeat("─", 76) + "┘");
}

void ShowPrompt(Game& g, std::string_view text) {
  SetScheme(g, 2);
  PrintAt(g, kPromptRow, PromptArea(text).left, text);
}

CellArea PromptArea(std::string_view text) {
  const int left = kPromptCentre - GlyphCount(text) / 2;
  return {kPromptRow, left, kPromptRow, left + GlyphCount(text) - 1};
}

}  // namespace torvel

#include "table/card_art.h"

#include <array>
#include <string_view>

#include "shell/display.h"

namespace torvel {

namespace {

constexpr int kCardRows = 5;
constexpr int kClubSuit = 3;

constexpr std::array<std::string_view, 14> kRankLabels = {
    "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  ", "  8  ",
    "  9  ", "  10 ", "  B  ", "  V  ", "  H  ", "  A  ", "JOKER"};

void PrintAt(Game& g, int row, int column, std::string_view text) {
  g.con.Locate(row, column);
  g.con.HideCursor();
  g.con.Print(text);
}

}  // namespace

void DrawCardFace(Game& g, int suit, int rank) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintAt(g, r, c, "┌─────┐");
  for (int k = 1; k <= 3; ++k) PrintAt(g, r + k, c, "│     │");
  PrintAt(g, r + 4, c, suit == kClubSuit ? "└═════┘" : "└─────┘");
  // An out-of-range suit stops a checked build here.
  g.con.SetColor(g.s.SuitColor(suit), 0);
  g.con.Locate(r + 1, c + 3);
  g.con.HideCursor();
  g.con.PrintCode(g.s.SuitSymbol(suit));
  if (rank >= 1 && rank <= static_cast<int>(kRankLabels.size())) {
    PrintAt(g, r + 3, c + 1, kRankLabels[static_cast<std::size_t>(rank - 1)]);
  }
}

void DrawCardBack(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  for (int k = 0; k < kCardRows; ++k) {
    // Fixed colours: the back does not follow the schemes.
    g.con.SetColor(15, 4);
    PrintAt(g, r + k, c, "▓▓▓▓▓▓▓");
  }
}

void EraseCard(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  for (int k = 0; k < kCardRows; ++k) {
    SetScheme(g, 2);
    PrintAt(g, r + k, c, "       ");
  }
}

void DrawSelectionFrame(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintAt(g, r, c, "╔═════╗");
  for (int k = 1; k <= 3; ++k) {
    PrintAt(g, r + k, c, "║");
    PrintAt(g, r + k, c + 6, "║");
  }
  PrintAt(g, r + 4, c, "╚═════╝");
}

}  // namespace torvel

#include "table/card_art.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "display/display.h"

namespace torvel {

namespace {

constexpr int kCardRows = 5;

constexpr std::array<std::string_view, 14> kRankLabels = {
    "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  ", "  8  ",
    "  9  ", "  10 ", "  B  ", "  V  ", "  H  ", "  A  ", "JOKER"};

// The pictures' lines, converted once by the compiler: they are redrawn many times a second.
constexpr Cp437Text kFaceTop{"┌─────┐"};
constexpr Cp437Text kFaceSide{"│     │"};
constexpr Cp437Text kFaceBottom{"└─────┘"};
constexpr Cp437Text kClubBottom{"└═════┘"};
constexpr Cp437Text kBack{"▓▓▓▓▓▓▓"};
constexpr Cp437Text kBlank{"       "};
constexpr Cp437Text kFrameTop{"╔═════╗"};
constexpr Cp437Text kFrameSide{"║"};
constexpr Cp437Text kFrameBottom{"╚═════╝"};

// Prints CP437 codes; the rank labels are plain ASCII, which is the same in CP437.
void PrintAt(Game& g, int row, int column, std::string_view codes) {
  g.con.Locate(row, column);
  g.con.HideCursor();
  g.con.PrintCodes(codes);
}

}  // namespace

void DrawCardFace(Game& g, int suit, int rank) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintAt(g, r, c, kFaceTop.view());
  for (int k = 1; k <= 3; ++k) PrintAt(g, r + k, c, kFaceSide.view());
  PrintAt(g, r + 4, c, suit == kClubs ? kClubBottom.view() : kFaceBottom.view());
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
    PrintAt(g, r + k, c, kBack.view());
  }
}

void EraseCard(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  for (int k = 0; k < kCardRows; ++k) {
    SetScheme(g, 2);
    PrintAt(g, r + k, c, kBlank.view());
  }
}

void DrawSelectionFrame(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintAt(g, r, c, kFrameTop.view());
  for (int k = 1; k <= 3; ++k) {
    PrintAt(g, r + k, c, kFrameSide.view());
    PrintAt(g, r + k, c + 6, kFrameSide.view());
  }
  PrintAt(g, r + 4, c, kFrameBottom.view());
}

}  // namespace torvel

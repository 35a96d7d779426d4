#include "table/card_art.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "display/display.h"
#include "table/geometry.h"

namespace torvel {

namespace {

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
void PrintCodesAt(Game& g, int row, int column, std::string_view codes) {
  LocateHidden(g, row, column);
  g.con.PrintCodes(codes);
}

}  // namespace

void DrawCardFace(Game& g, int suit, int rank) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintCodesAt(g, r, c, kFaceTop.view());
  for (int k = 1; k <= 3; ++k) PrintCodesAt(g, r + k, c, kFaceSide.view());
  PrintCodesAt(g, r + 4, c, suit == kClubs ? kClubBottom.view() : kFaceBottom.view());
  // An out-of-range suit stops a checked build here.
  g.con.SetColor(g.s.SuitColor(suit), 0);
  LocateHidden(g, r + 1, c + 3);
  g.con.PrintCode(g.s.SuitSymbol(suit));
  if (rank >= 1 && rank <= static_cast<int>(kRankLabels.size())) {
    PrintCodesAt(g, r + 3, c + 1, kRankLabels[static_cast<std::size_t>(rank - 1)]);
  }
}

void DrawCardBack(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  for (int k = 0; k < kCardRows; ++k) {
    // Fixed colours: the back does not follow the schemes.
    g.con.SetColor(15, 4);
    PrintCodesAt(g, r + k, c, kBack.view());
  }
}

void EraseCard(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  for (int k = 0; k < kCardRows; ++k) {
    SetScheme(g, 2);
    PrintCodesAt(g, r + k, c, kBlank.view());
  }
}

void FlashCardPlace(Game& g, int row, int column, int times, const std::function<void()>& first,
                    const std::function<void()>& second) {
  constexpr double kFlashSeconds = 0.1;
  for (int k = 0; k < times; ++k) {
    LocateHidden(g, row, column);
    first();
    g.con.Pause(kFlashSeconds);
    LocateHidden(g, row, column);
    second();
    g.con.Pause(kFlashSeconds);
  }
}

void DrawSelectionFrame(Game& g) {
  const int r = g.con.CursorRow();
  const int c = g.con.CursorColumn();
  g.con.SetColor(15, 0);
  PrintCodesAt(g, r, c, kFrameTop.view());
  for (int k = 1; k <= 3; ++k) {
    PrintCodesAt(g, r + k, c, kFrameSide.view());
    PrintCodesAt(g, r + k, c + 6, kFrameSide.view());
  }
  PrintCodesAt(g, r + 4, c, kFrameBottom.view());
}

}  // namespace torvel

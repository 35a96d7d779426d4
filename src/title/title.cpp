/*
 * Paints the title picture in layers on the game's console, where later text overwrites earlier
 * cells. The framed background clears the screen, so it has to be drawn before the banner and the
 * caption. Each layer sets its own colour first and so does not depend on the one the previous
 * layer left behind.
 */
#include "title/title.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "display/display.h"

namespace torvel {
namespace {

// The six block letters of TORVEL, 7 columns each, 2 blank columns between them, as CP437 codes.
constexpr Cp437Text kBanner1{"███████  ▐█████▌  ██████▌  ██   ██  ███████  ██     "};
constexpr Cp437Text kBanner2{"  ▐█▌    ██   ██  ██   ██  ██   ██  ██       ██     "};
constexpr Cp437Text kBanner3{"  ▐█▌    ██   ██  ██████▌  ▐█▌ ▐█▌  █████    ██     "};
constexpr Cp437Text kBanner4{"  ▐█▌    ██   ██  ██ ▐█▌    ██ ██   ██       ██     "};
constexpr Cp437Text kBanner5{"  ▐█▌    ▐█████▌  ██   ██    ▐█▌    ███████  ███████"};
constexpr std::array<std::string_view, 5> kBanner = {
    kBanner1.view(), kBanner2.view(), kBanner3.view(), kBanner4.view(), kBanner5.view()};

// Plain ASCII, the same in CP437.
constexpr std::string_view kCaption = " Speel tegen de computer! ";

void SetFrameColour(Game& g) {
  SetSchemeOrWhite(g, 4);
}

void SetPanelColour(Game& g) {
  SetSchemeOrWhite(g, 2);
}

}  // namespace

void ShowTitleScreen(Game& g) {
  DrawFramedScreen(g);
  DrawTitleBanner(g);
  DrawTitleCaption(g);
}

void DrawFramedScreen(Game& g) {
  // Its codes made by the compiler: the frame is drawn again at every return to the menu.
  static constexpr Cp437Row<79> kShades{"░", "░", "░"};
  static constexpr Cp437Text kShadesLeft{"░░░"};
  static constexpr Cp437Row<73> kTop{"╔", "═", "╗"};
  static constexpr Cp437Row<73> kBottom{"╚", "═", "╝"};
  static constexpr Cp437Text kLeftSide{"░░░║"};
  static constexpr Cp437Text kRightSide{"║░░░"};
  static constexpr Cp437Row<71> kBlanks{" ", " ", " "};
  auto& con = g.con;
  con.SetColor(15, 0);
  con.ClearScreen();
  SetFrameColour(g);
  PrintCodesAt(g, 1, 1, kShades.view());
  // The three pieces follow on from the cursor and must add up to the 79 columns of the full shade
  // rows: 3 + 73 + 3.
  PrintCodesAt(g, 2, 1, kShadesLeft.view());
  con.PrintCodes(kTop.view());
  con.PrintCodes(kShadesLeft.view());
  for (int row = 3; row <= 22; ++row) {
    PrintCodesAt(g, row, 1, kLeftSide.view());
    con.PrintLine();
    PrintCodesAt(g, row, 76, kRightSide.view());
  }
  PrintCodesAt(g, 23, 1, kShadesLeft.view());
  con.PrintCodes(kBottom.view());
  con.PrintCodes(kShadesLeft.view());
  PrintCodesAt(g, 24, 1, kShades.view());
  SetPanelColour(g);
  // Fills columns 5 to 75, exactly between the frame's sides in columns 4 and 76; one blank more
  // would erase the right side.
  for (int row = 3; row <= 22; ++row) PrintCodesAt(g, row, 5, kBlanks.view());
}

void DrawTitleBanner(Game& g) {
  SetPanelColour(g);
  for (int i = 0; i < 5; ++i) {
    // Rows 5 to 9; six letters of 7 columns and five gaps of 2 make 52, so the banner covers
    // columns 14 to 65.
    PrintCodesAt(g, 5 + i, 14, kBanner[static_cast<std::size_t>(i)]);
    g.con.PrintLine();
  }
}

void DrawTitleCaption(Game& g) {
  g.con.SetColor(15, 0);
  // Replaces 26 cells of the bottom shade row, columns 27 to 52.
  PrintCodesAt(g, 24, 27, kCaption);
}

}  // namespace torvel

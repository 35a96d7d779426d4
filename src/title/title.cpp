#include "title/title.h"

#include <array>

#include "console/text.h"
#include "display/display.h"

namespace torvel {
namespace {

// The six block letters of TORVEL, 7 columns each, 2 blank columns between them.
constexpr std::array<const char*, 5> kBanner = {
    "███████  ▐█████▌  ██████▌  ██   ██  ███████  ██     ",
    "  ▐█▌    ██   ██  ██   ██  ██   ██  ██       ██     ",
    "  ▐█▌    ██   ██  ██████▌  ▐█▌ ▐█▌  █████    ██     ",
    "  ▐█▌    ██   ██  ██ ▐█▌    ██ ██   ██       ██     ",
    "  ▐█▌    ▐█████▌  ██   ██    ▐█▌    ███████  ███████",
};

constexpr const char* kCaption = " Speel tegen de computer! ";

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
  auto& con = g.con;
  con.SetColor(15, 0);
  con.ClearScreen();
  SetFrameColour(g);
  const std::string shades = Repeat("░", 79);
  const std::string rule = Repeat("═", 71);
  PrintAt(g, 1, 1, shades);
  PrintAt(g, 2, 1, "░░░╔" + rule + "╗░░░");
  for (int row = 3; row <= 22; ++row) {
    PrintAt(g, row, 1, "░░░║");
    con.PrintLine();
    PrintAt(g, row, 76, "║░░░");
  }
  PrintAt(g, 23, 1, "░░░╚" + rule + "╝░░░");
  PrintAt(g, 24, 1, shades);
  SetPanelColour(g);
  const std::string blanks = Repeat(" ", 71);
  for (int row = 3; row <= 22; ++row) PrintAt(g, row, 5, blanks);
}

void DrawTitleBanner(Game& g) {
  SetPanelColour(g);
  for (int i = 0; i < 5; ++i) {
    PrintAt(g, 5 + i, 14, kBanner[static_cast<std::size_t>(i)]);
    g.con.PrintLine();
  }
}

void DrawTitleCaption(Game& g) {
  g.con.SetColor(15, 0);
  PrintAt(g, 24, 27, kCaption);
}

}  // namespace torvel

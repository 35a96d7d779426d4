/*
 * Loops through title, menu and the chosen part until choice 9, then leaves a cleared screen.
 * MainMenu answers through the shared record: AbortFlag for Esc, MenuChoice for a digit.
 * ProgramEntry clears AbortFlag on each pass and tests it first, because after Esc MenuChoice
 * still holds whatever an earlier pass left there.
 */
#include "shell/menu.h"

#include <array>

#include "console/cp437.h"
#include "console/keys.h"
#include "display/display.h"
#include "engine/match.h"
#include "help/instructions.h"
#include "record/cards.h"
#include "title/title.h"

namespace torvel {
namespace {

struct MenuLine {
  int row;
  int column;
  const char* text;
};

constexpr std::array<MenuLine, 4> kMenu = {{
    {15, 31, "1. Torvel spelen"},
    {16, 31, "2. Instrukties"},
    {17, 31, "9. Einde programma"},
    {20, 30, "Kies een mogelijkheid"},
}};

void DrawMenu(Game& g) {
  static constexpr Cp437Row<71> kBlanks{" ", " ", " "};
  SetSchemeOrWhite(g, 2);
  for (int row = 12; row <= 22; ++row) PrintCodesAt(g, row, 5, kBlanks.view());
  // The menu's texts are plain ASCII, the same in CP437.
  for (const MenuLine& line : kMenu) PrintCodesAt(g, line.row, line.column, line.text);
}

bool IsChoice(const Key& key) {
  return key == Key::Char('1') || key == Key::Char('2') || key == Key::Char('9');
}

// A click anywhere on a choice's line between the frame's edges is its digit, the first
// character of its text.
MouseAction MenuMouse(const MouseEvent& event) {
  constexpr int kInsideLeft = 5;
  constexpr int kInsideRight = 75;
  // Three targets cover the choices, which must stay the first lines of kMenu; the fourth line,
  // the prompt, gets none.
  std::array<MouseTarget, 3> targets;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const MenuLine& line = kMenu[i];
    targets[i] = {{line.row, kInsideLeft, line.row, kInsideRight},
                  {Key::Char(static_cast<std::uint8_t>(line.text[0]))}};
  }
  return ActionForMouse(event, targets);
}

}  // namespace

void ProgramEntry(Game& g) {
  auto& s = g.s;
  InitDisplay(g);
  // Has to run before SetFourColorSuits, since it fills SuitColor and would overwrite the four
  // colours.
  InitCardSymbols(g.s);
  // The monochrome look shows no colours to tell apart.
  if (g.opt.four_color && !IsMonochrome(g)) SetFourColorSuits(g.s);
  while (s.QuitFlag == 0) {
    s.AbortFlag = 0;
    ShowTitleScreen(g);
    MainMenu(g);
    if (s.AbortFlag != 0) continue;
    if (s.MenuChoice == 1) {
      PlayMatch(g);
    } else if (s.MenuChoice == 2) {
      ShowInstructions(g);
    } else {
      s.QuitFlag = 1;
    }
  }
  g.con.SetColor(7, 0);
  g.con.ClearScreen();
  g.con.Present();
}

void MainMenu(Game& g) {
  auto& con = g.con;
  DrawMenu(g);
  con.FlushKeys();
  const Key key = WaitForKey(
      g, [](const Key& k) { return IsChoice(k) || k == kKeyEsc; }, MenuMouse);
  if (key == kKeyEsc) {
    g.s.AbortFlag = 1;
    return;
  }
  // Esc has returned above and the filter passes just 1, 2 and 9 besides, so '2' (code 50) minus
  // '0' (48) gives 2.
  g.s.MenuChoice = static_cast<Int>(key.code - '0');
}

}  // namespace torvel

// The fixed picture a match is played on, and the prompt line in the table's bottom edge.
#pragma once

#include <cstddef>
#include <string_view>

#include "display/display.h"
#include "display/game.h"
#include "display/mouse_targets.h"
#include "table/geometry.h"

namespace torvel {

// Clears the screen and draws the title bar, the empty table and both scores at 0.
void DrawGameScreen(Game& g);
// Repaints rows 3-23, the table, empty.
void ClearTable(Game& g);
// Repaints row `row` (4-22) of the empty table: its two sides and the bare table between them.
void ClearTableRow(Game& g, int row);
// Prints `text` centred on column 40 of row 23 in scheme 2.
void ShowPrompt(Game& g, std::string_view text);
// The same for a literal of CP437 codes, one column each (plain ASCII is the same in CP437),
// written in line, so that the compiler spells out its cells: the turn shows one at every key.
template <std::size_t N>
void ShowPromptCodes(Game& g, const char (&codes)[N]) {
  constexpr auto kLength = static_cast<int>(N - 1);
  SetScheme(g, 2);
  PrintCodesAt(g, kPromptRow, kPromptCentre - kLength / 2, std::string_view(codes, N - 1));
}
// The table's bottom edge back under a prompt `columns` wide: ShowPrompt of that many "─".
void ErasePrompt(Game& g, int columns);
// How wide the turn wipes its prompts' place, which covers the longest of them: erased at every
// key, so ErasePrompt writes that width as one run.
inline constexpr int kPromptEraserColumns = 50;
// The cells ShowPrompt covers with `text`.
CellArea PromptArea(std::string_view text);

}  // namespace torvel

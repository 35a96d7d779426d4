// The four card-sized pictures, each drawn with its top left corner at the cursor.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "display/game.h"

namespace torvel {

void DrawCardFace(Game& g, int suit, int rank);
void DrawCardBack(Game& g);
// Line `line` (0-4) of DrawCardFace's or DrawCardBack's picture alone, for a place whose other
// lines still show it; the colour and the cursor end as after the whole picture.
void DrawCardFaceLine(Game& g, int suit, int rank, int line);
void DrawCardBackLine(Game& g, int line);
// An empty place: bare table.
void EraseCard(Game& g);
// The colour and the cursor as DrawCardBack and EraseCard leave them, set without drawing: for
// a place that still shows that picture.
void PassOverCardBack(Game& g);
void PassOverEmptyPlace(Game& g);
// The double-line frame over a drawn card, leaving its inside.
void DrawSelectionFrame(Game& g);

// What tells the pictures apart, for PlaceNotes: two pictures with the same stamp (never 0)
// have the same cells. The kind of picture in the low byte, then what its cells are made of: for a
// face the suit's colour and symbol, read as DrawCardFace reads them (SuitLookStamp, the same for
// every face of the suit). Defined here: the hands ask for a stamp for every slot before every
// move.
inline std::uint64_t SuitLookStamp(const Game& g, int suit) {
  return static_cast<std::uint64_t>(static_cast<std::uint16_t>(g.s.SuitColor(suit))) << 40 |
         static_cast<std::uint64_t>(g.s.SuitSymbol(suit)) << 56;
}
constexpr std::uint64_t CardFaceStamp(int suit, int rank, std::uint64_t suit_look) {
  return 3 | static_cast<std::uint64_t>(static_cast<std::uint16_t>(suit)) << 8 |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(rank)) << 24 | suit_look;
}
inline std::uint64_t CardFaceStamp(const Game& g, int suit, int rank) {
  return CardFaceStamp(suit, rank, SuitLookStamp(g, suit));
}
constexpr std::uint64_t CardBackStamp() {
  return 2;
}
// An empty place on the table's attribute (scheme 2's colours), as EraseCard draws it.
constexpr std::uint64_t EmptyPlaceStamp(std::uint8_t table) {
  return 1 | static_cast<std::uint64_t>(table) << 8;
}
inline std::uint64_t EmptyPlaceStamp(const Game& g) {
  return EmptyPlaceStamp(MakeAttribute(g.s.SchemeFg(2), g.s.SchemeBg(2)));
}

// A card place flashing `times` times at (row, column): `first()` drawn there, 0.1 s, `second()`
// drawn there, 0.1 s, each pause `pace` times as long. A template, so that a flash costs no
// wrapped function calls.
template <typename First, typename Second>
void FlashCardPlace(Game& g, int row, int column, int times, const First& first,
                    const Second& second, double pace = 1.0) {
  const int changes = PauseTicks(0.1 * pace);
  for (int k = 0; k < times; ++k) {
    LocateHidden(g, row, column);
    first();
    g.con.PauseForTicks(changes);
    LocateHidden(g, row, column);
    second();
    g.con.PauseForTicks(changes);
  }
}

}  // namespace torvel

#include "table/hands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "console/cp437.h"
#include "console/text.h"
#include "display/display.h"
#include "table/card_art.h"
#include "table/geometry.h"
#include "table/place_notes.h"

namespace torvel {

namespace {

// The boxes' lines, converted once by the compiler: they are redrawn at every move.
constexpr Cp437Text kSuitBoxTop{"┌───┐"};
constexpr Cp437Text kSuitBoxSide{"│   │"};
constexpr Cp437Text kSuitBoxBottom{"└───┘"};
constexpr std::string_view kSuitBoxBlank = "     ";
constexpr int kSuitBoxWidth = 5;
static_assert(kSuitBoxBlank.size() == kSuitBoxWidth);
constexpr std::string_view kPenaltyBoxBlank = "          ";
static_assert(kPenaltyBoxBlank.size() == kPenaltyBoxWidth);

// The blocks of a hand row (as Screen::ChangedBlocks gives them) that slot 1-9 touches.
constexpr std::array<std::uint32_t, kSlots + 1> kSlotBlocks = [] {
  std::array<std::uint32_t, kSlots + 1> blocks{};
  for (int slot = 1; slot <= kSlots; ++slot) {
    blocks[static_cast<std::size_t>(slot)] =
        BlocksOfColumns(SlotColumn(slot), SlotColumn(slot) + kCardColumns - 1);
  }
  return blocks;
}();

// The places of the table's notes besides the 18 slots (0-17), with their stamps: the kind in
// the low byte, then what the cells are made of. The computer's row stands for its nine slots at
// once (see DrawRow).
enum ExtraPlace {
  kSuitBoxPlace = 2 * kSlots,
  kPenaltyBoxPlace,
  kComputerArrowPlace,
  kHumanArrowsPlace,
  kOpenCardPlace,
  kPotPlace,
  kComputerRowPlace
};
static_assert(kComputerRowPlace < PlaceNotes::kPlaces);

// The stamps of what a hand slot can show, with what they take from the looks (the suits' colours
// and symbols, the table's colours) read once for a whole redraw rather than for every slot.
class SlotStamps {
 public:
  SlotStamps(const Game& g, std::uint8_t table) : g_(g), empty_(EmptyPlaceStamp(table)) {
    for (int suit = 1; suit <= kJokerSuit; ++suit)
      suit_looks_[static_cast<std::size_t>(suit)] = SuitLookStamp(g, suit);
  }
  std::uint64_t Empty() const { return empty_; }
  // CardFaceStamp(g, suit, rank); a suit outside the encoding is read as DrawCardFace reads it.
  std::uint64_t Face(int suit, int rank) const {
    if (suit < 1 || suit > kJokerSuit) return CardFaceStamp(g_, suit, rank);
    return CardFaceStamp(suit, rank, suit_looks_[static_cast<std::size_t>(suit)]);
  }

 private:
  const Game& g_;
  std::uint64_t empty_;
  std::array<std::uint64_t, kJokerSuit + 1> suit_looks_{};
};

// The blocks of a hand row that its nine slots touch.
constexpr std::uint32_t kRowBlocks = [] {
  std::uint32_t blocks = 0;
  for (const std::uint32_t slot : kSlotBlocks) blocks |= slot;
  return blocks;
}();

// Slot s of player p: the computer's first nine cards, the human's nine from ScrollOffset on.
// A slot that still shows its card (or its emptiness) is left as it is, whatever changed beside
// it in the row (a flash of another slot). The computer's row shows nothing but how many of its
// slots hold backs, on the table's colours: while that and the row's blocks are as when its
// slots were last seen to hold, it is passed over in one test.
template <int p>
void DrawRow(Game& g, PlaceNotes& notes, const SlotStamps& stamps) {
  const auto& s = g.s;
  const std::uint32_t changed = notes.ChangedBlocks(HandRow(p), HandRow(p) + kCardRows - 1);
  std::uint64_t backs = 0;
  if constexpr (p == COMPUTER) {
    backs = 1 | static_cast<std::uint64_t>(std::clamp<int>(s.HandCount(p), 0, kSlots)) << 8 |
            stamps.Empty() << 16;
    if ((changed & kRowBlocks) == 0 && notes.Holds(kComputerRowPlace, backs)) return;
  }
  const int first = p == COMPUTER ? 1 : s.ScrollOffset;  // the hand position slot 1 shows
  const int count = s.HandCount(p);
  std::array<std::uint64_t, kSlots> wanted;
  for (int slot = 1; slot <= kSlots; ++slot) {
    const int i = first + slot - 1;
    wanted[static_cast<std::size_t>(slot - 1)] =
        i > count       ? stamps.Empty()
        : p == COMPUTER ? CardBackStamp()
                        : stamps.Face(s.HandSuit(p, i), s.HandRank(p, i));
  }
  const int first_place = (p - 1) * kSlots;
  // Most redraws find the whole row as it was.
  if ((changed & kRowBlocks) == 0 && notes.HoldAll(first_place, wanted)) return;
  for (int slot = 1; slot <= kSlots; ++slot) {
    const int i = first + slot - 1;
    const bool empty = i > count;
    const std::uint64_t stamp = wanted[static_cast<std::size_t>(slot - 1)];
    const int place = first_place + slot - 1;
    if ((changed & kSlotBlocks[static_cast<std::size_t>(slot)]) == 0 && notes.Holds(place, stamp))
      continue;
    LocateHidden(g, HandRow(p), SlotColumn(slot));
    if (empty) {
      EraseCard(g);
    } else if (p == COMPUTER) {
      DrawCardBack(g);
    } else {
      DrawCardFace(g, s.HandSuit(p, i), s.HandRank(p, i));
    }
    notes.Note(place, stamp);
  }
  if constexpr (p == COMPUTER) notes.Note(kComputerRowPlace, backs);
}

void DrawSuitBox(Game& g) {
  const auto& s = g.s;
  if (s.SuitRequested != 0) {
    g.con.SetColor(15, 0);
    PrintCodesAt(g, kSuitBoxRow, kSuitBoxColumn, kSuitBoxTop.view());
    PrintCodesAt(g, kSuitBoxRow + 1, kSuitBoxColumn, kSuitBoxSide.view());
    PrintCodesAt(g, kSuitBoxRow + 2, kSuitBoxColumn, kSuitBoxBottom.view());
    g.con.SetColor(s.SuitColor(s.SuitRequested), 0);
    LocateHidden(g, kSuitBoxRow + 1, kSuitBoxColumn + 2);
    g.con.PrintCode(s.SuitSymbol(s.SuitRequested));
  } else {
    SetScheme(g, 2);
    for (int row = kSuitBoxRow; row <= kSuitBoxRow + 2; ++row) {
      PrintCodesAt(g, row, kSuitBoxColumn, kSuitBoxBlank);
    }
  }
}

void DrawPenaltyBox(Game& g) {
  const auto& s = g.s;
  if (s.PenaltyCount > 0) {
    g.con.SetColor(s.TakingPenalty == 0 ? 15 : 31, 4);
    const int count = s.PenaltyCount;
    if (count <= 99) {
      // The count as FormatNumber(count, 2) writes it, in place: the box is drawn at every move.
      std::array<char, kPenaltyBoxWidth> codes{' ', ' ', ' ', 'p', 'a', 'k', 'k', 'e', 'n', ' '};
      if (count >= 10) codes[0] = static_cast<char>('0' + count / 10);
      codes[1] = static_cast<char>('0' + count % 10);
      PrintCodesAt(g, kPenaltyBoxRow, kPenaltyBoxColumn, {codes.data(), codes.size()});
    } else {
      PrintAt(g, kPenaltyBoxRow, kPenaltyBoxColumn, FormatNumber(count, 2) + " pakken ");
    }
  } else {
    SetScheme(g, 2);
    PrintCodesAt(g, kPenaltyBoxRow, kPenaltyBoxColumn, kPenaltyBoxBlank);
  }
}

void DrawComputerArrow(Game& g, bool right) {
  SetScheme(g, 2);
  PrintCodesAt(g, kComputerArrowRow, kRightArrowColumn, right ? ">" : " ");
}

void DrawHumanArrows(Game& g, bool left, bool right) {
  SetScheme(g, 2);
  PrintCodesAt(g, kHumanArrowRow, kRightArrowColumn, right ? ">" : " ");
  PrintCodesAt(g, kHumanArrowRow, kLeftArrowColumn, left ? "<" : " ");
}

std::uint8_t TableInk(const Game& g) {
  return MakeAttribute(g.s.SchemeFg(2), g.s.SchemeBg(2));
}

std::uint64_t SuitBoxStamp(const Game& g, std::uint64_t table) {
  const int suit = g.s.SuitRequested;
  if (suit == 0) return 2 | table << 8;
  return 1 | static_cast<std::uint64_t>(static_cast<std::uint16_t>(suit)) << 8 |
         static_cast<std::uint64_t>(MakeAttribute(g.s.SuitColor(suit), 0)) << 24 |
         static_cast<std::uint64_t>(g.s.SuitSymbol(suit)) << 32;
}

std::uint64_t PenaltyBoxStamp(const Game& g, std::uint64_t table) {
  if (g.s.PenaltyCount <= 0) return 2 | table << 8;
  return 1 | static_cast<std::uint64_t>(static_cast<std::uint16_t>(g.s.PenaltyCount)) << 8 |
         static_cast<std::uint64_t>(g.s.TakingPenalty == 0 ? 1 : 2) << 24;
}

// `draw` draws place `place` over `areas`, unless it still shows `stamp`; whether it drew.
template <typename Draw>
bool DrawPlace(PlaceNotes& notes, int place, std::initializer_list<CellArea> areas,
               std::uint64_t stamp, const Draw& draw) {
  if (notes.Holds(place, stamp) &&
      std::all_of(areas.begin(), areas.end(), [&](const CellArea& a) { return notes.Intact(a); }))
    return false;
  draw();
  notes.Note(place, stamp);
  return true;
}

}  // namespace

bool HumanCardsLeft(const GameState& s) {
  return s.ScrollOffset > 1;
}

bool HumanCardsRight(const GameState& s) {
  return s.HandCount(HUMAN) - s.ScrollOffset > kSlots - 1;
}

void DrawHands(Game& g) {
  // None of the places drawn here overlaps another, so the notes hold to the end.
  PlaceNotes notes(g);
  const std::uint64_t table = TableInk(g);
  const SlotStamps stamps(g, static_cast<std::uint8_t>(table));
  DrawRow<COMPUTER>(g, notes, stamps);
  DrawRow<HUMAN>(g, notes, stamps);
  DrawPlace(notes, kSuitBoxPlace,
            {{kSuitBoxRow, kSuitBoxColumn, kSuitBoxRow + 2, kSuitBoxColumn + kSuitBoxWidth - 1}},
            SuitBoxStamp(g, table), [&g] { DrawSuitBox(g); });
  DrawPlace(notes, kPenaltyBoxPlace,
            {{kPenaltyBoxRow, kPenaltyBoxColumn, kPenaltyBoxRow,
              kPenaltyBoxColumn + kPenaltyBoxWidth - 1}},
            PenaltyBoxStamp(g, table), [&g] { DrawPenaltyBox(g); });
  const bool computer_right = g.s.HandCount(COMPUTER) > kSlots;
  DrawPlace(notes, kComputerArrowPlace,
            {{kComputerArrowRow, kRightArrowColumn, kComputerArrowRow, kRightArrowColumn}},
            1 | static_cast<std::uint64_t>(computer_right) << 8 | table << 16,
            [&] { DrawComputerArrow(g, computer_right); });
  const bool left = HumanCardsLeft(g.s);
  const bool right = HumanCardsRight(g.s);
  // Both arrows as one place of two cells, on either side of the row's cards.
  DrawPlace(notes, kHumanArrowsPlace,
            {{kHumanArrowRow, kLeftArrowColumn, kHumanArrowRow, kLeftArrowColumn},
             {kHumanArrowRow, kRightArrowColumn, kHumanArrowRow, kRightArrowColumn}},
            1 | static_cast<std::uint64_t>(left) << 8 | static_cast<std::uint64_t>(right) << 9 |
                table << 16,
            [&] { DrawHumanArrows(g, left, right); });
  DrawPlace(notes, kOpenCardPlace, {CardArea(kOpenCardRow, kOpenCardColumn)},
            stamps.Face(g.s.OpenSuit, g.s.OpenRank), [&g] {
              LocateHidden(g, kOpenCardRow, kOpenCardColumn);
              DrawCardFace(g, g.s.OpenSuit, g.s.OpenRank);
            });
  // The pot last: whether drawn or still showing, it leaves the colour and the cursor.
  LocateHidden(g, kPotRow, kPotColumn);
  const bool pot = g.s.PotSuit(1) > 0;
  const bool drawn = DrawPlace(notes, kPotPlace, {CardArea(kPotRow, kPotColumn)},
                               pot ? CardBackStamp() : stamps.Empty(),
                               [&g, pot] { pot ? DrawCardBack(g) : EraseCard(g); });
  if (!drawn) pot ? PassOverCardBack(g) : PassOverEmptyPlace(g);
  notes.Seal();
}

}  // namespace torvel

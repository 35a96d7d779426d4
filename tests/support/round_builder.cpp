/*
 * Builds a round by taking the named cards out of a full pack and sharing the remainder between
 * the human's hand, the pot and the hand that takes the surplus. The result is written straight
 * into the game record, then sorted and drawn, so a test starts from a known screen with no frames
 * or tones logged. The readers below turn the record or a recorded screen back into cards and text
 * to compare.
 */
#include "support/round_builder.h"

#include <algorithm>

#include "console/cp437.h"
#include "display/display.h"
#include "table/hands.h"

namespace torvel::testing {

std::string Name(Card c) {
  if (c.suit == kJokerSuit) return "joker";
  static const char* const kSuits[] = {"?", "spade", "heart", "club", "diamond"};
  static const char* const kRanks[] = {"?", "2",  "3", "4", "5", "6", "7",    "8",
                                       "9", "10", "J", "Q", "K", "A", "joker"};
  // The tables are indexed directly by suit and rank, with "?" filling slot 0, so this check must
  // come before the lookup. Suit 1, rank 10 gives "J of spade"; suit 0, rank 0 gives "(0,0)".
  const bool ok = c.suit >= 1 && c.suit <= 4 && c.rank >= 1 && c.rank <= 13;
  if (!ok) {
    std::string shown = "(";
    shown += std::to_string(c.suit);
    shown += ',';
    shown += std::to_string(c.rank);
    shown += ')';
    return shown;
  }
  return std::string(kRanks[c.rank]) + " of " + kSuits[c.suit];
}

namespace {

// Takes one copy of `c` out of `pack`; a card named twice is a fault of the test.
void TakeOut(std::vector<Card>& pack, Card c) {
  const auto it = std::find(pack.begin(), pack.end(), c);
  if (it == pack.end()) {
    ADD_FAILURE() << "the round names " << Name(c) << " more often than the pack holds it";
    return;
  }
  // Erasing keeps the others in pack order, which the deal in SetUp relies on.
  pack.erase(it);
}

// Slots beyond the new count keep their old contents, so readers must stop at HandCount.
void FillHand(GameState& s, int player, const std::vector<Card>& cards) {
  s.HandCount(player) = static_cast<Int>(cards.size());
  for (std::size_t k = 0; k < cards.size(); ++k) {
    s.HandSuit(player, static_cast<int>(k) + 1) = cards[k].suit;
    s.HandRank(player, static_cast<int>(k) + 1) = cards[k].rank;
  }
}

}  // namespace

void Table::SetUp(const Round& round) {
  std::vector<Card> rest;
  for (int n = 1; n <= kPackSize; ++n) rest.push_back(DecodeCard(n));
  for (Card c : round.computer) TakeOut(rest, c);
  for (Card c : round.human) TakeOut(rest, c);
  for (Card c : round.pot_top) TakeOut(rest, c);
  TakeOut(rest, round.open);

  std::vector<Card> computer = round.computer;
  std::vector<Card> human = round.human;
  // An empty list means "deal him 8", taken from the back of the remainder, so it cannot ask for
  // an empty hand.
  if (human.empty()) {
    for (int k = 0; k < 8 && !rest.empty(); ++k) {
      human.push_back(rest.back());
      rest.pop_back();
    }
  }
  std::vector<Card> pot = round.pot_top;
  pot.insert(pot.end(), rest.begin(), rest.end());
  // With pot 5 and two pot_top cards, the first three of the remainder stay and the others go to
  // spare_to. A pot smaller than pot_top moves named cards too.
  if (round.pot >= 0 && static_cast<int>(pot.size()) > round.pot) {
    auto& spare = round.spare_to == HUMAN ? human : computer;
    spare.insert(spare.end(), pot.begin() + round.pot, pot.end());
    pot.resize(static_cast<std::size_t>(round.pot));
  }

  GameState& st = game.s;
  FillHand(st, COMPUTER, computer);
  FillHand(st, HUMAN, human);
  for (int k = 1; k <= kPackSize; ++k) {
    const bool in_pot = k <= static_cast<int>(pot.size());
    // Zeroes the slots past the pot's end, so no card of an earlier SetUp stays behind.
    st.PotSuit(k) = in_pot ? pot[static_cast<std::size_t>(k - 1)].suit : Int{0};
    st.PotRank(k) = in_pot ? pot[static_cast<std::size_t>(k - 1)].rank : Int{0};
  }
  st.OpenSuit = round.open.suit;
  st.OpenRank = round.open.rank;
  st.ActiveSuit = static_cast<Int>(round.active_suit != 0 ? round.active_suit : round.open.suit);
  st.SuitRequested = static_cast<Int>(round.suit_requested);
  st.PenaltyCount = static_cast<Int>(round.penalty);
  st.ScrollOffset = 1;
  st.CursorSlot = 1;
  st.Turn = COMPUTER;
  SortHands(game.s);
  SetScheme(game, 2);
  con.ClearScreen();
  DrawHands(game);
  backend.frames.clear();
  backend.ClearTones();
}

std::string Table::Text(const Screen& screen, int row, int column, int length) {
  std::string out;
  for (int c = column; c < column + length; ++c) {
    out += EncodeUtf8(Cp437ToUnicode(screen.CharAt(row, c)));
  }
  return out;
}

std::string Table::Text(int row, int column, int length) const {
  return Text(con.screen(), row, column, length);
}

std::vector<int> Table::ToneHz() const {
  std::vector<int> hz;
  for (const auto& t : backend.Tones()) hz.push_back(t.hz);
  return hz;
}

Card ShownFace(const GameState& s, const Screen& screen, int row, int column) {
  static const char* const kLabels[] = {"  2  ", "  3  ", "  4  ", "  5  ", "  6  ",
                                        "  7  ", "  8  ", "  9  ", "  10 ", "  B  ",
                                        "  V  ", "  H  ", "  A  ", "JOKER"};
  // The top edge decides whether a face is there at all; an unknown symbol or label further down
  // leaves just that field 0.
  if (Table::Text(screen, row, column, 7) != "┌─────┐") return {};
  Card c;
  for (int suit = 1; suit <= 5; ++suit) {
    if (screen.CharAt(row + 1, column + 3) == s.SuitSymbol(suit)) c.suit = static_cast<Int>(suit);
  }
  const std::string label = Table::Text(screen, row + 3, column + 1, 5);
  // Labels start at rank 1, so "  B  " at index 9 reads back as rank 10.
  for (int rank = 1; rank <= 14; ++rank) {
    if (label == kLabels[rank - 1]) c.rank = static_cast<Int>(rank);
  }
  return c;
}

std::vector<Card> ComputerHand(const GameState& s) {
  std::vector<Card> hand;
  for (int i = 1; i <= s.HandCount(COMPUTER); ++i) {
    hand.push_back({s.HandSuit(COMPUTER, i), s.HandRank(COMPUTER, i)});
  }
  return hand;
}

int CountIn(const GameState& s, int player, Card c) {
  int n = 0;
  for (int i = 1; i <= s.HandCount(player); ++i) {
    if (s.HandSuit(player, i) == c.suit && s.HandRank(player, i) == c.rank) ++n;
  }
  return n;
}

}  // namespace torvel::testing

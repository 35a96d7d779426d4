// A game on the headless console with a player at the keyboard: whenever the program waits for a
// key and none is on its way, the player looks at the game and presses one. Also a stacked deal,
// written into the record at the start of the first move, so a test can play a chosen hand.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless.h"
#include "console/keys.h"
#include "display/display.h"
#include "display/game.h"
#include "engine/match.h"
#include "record/cards.h"
#include "record/rules.h"
#include "support/cards.h"
#include "support/first_legal.h"
#include "support/game_fixture.h"

namespace torvel::testing {

// A chosen round: the hands, the open card and the pot's first cards. The other cards of the pack,
// in pack order, fill the computer's hand up to computer_size, then the pot (up to pot_size when
// that is set), and the rest goes to the computer.
struct StackedDeal {
  std::vector<Card> human;
  std::vector<Card> computer;
  Card open;
  std::vector<Card> pot_top;
  int computer_size = 8;
  int pot_size = -1;
  int penalty = 0;
  int active_suit = 0;  // 0: the open card's suit
  int suit_requested = 0;
  int turn = HUMAN;
};

inline void ApplyDeal(GameState& s, const StackedDeal& d) {
  std::vector<Card> rest;
  std::array<int, 53> used{};
  auto index = [](Card c) { return c.suit == kJokerSuit ? 52 : (c.suit - 1) * 13 + c.rank - 1; };
  auto use = [&](Card c) { ++used[static_cast<std::size_t>(index(c))]; };
  for (Card c : d.human) use(c);
  for (Card c : d.computer) use(c);
  for (Card c : d.pot_top) use(c);
  use(d.open);
  for (int n = 1; n <= kPackSize; ++n) {
    const Card c = DecodeCard(n);
    int& u = used[static_cast<std::size_t>(index(c))];
    if (u > 0) {
      --u;
    } else {
      rest.push_back(c);
    }
  }
  std::vector<Card> pot = d.pot_top;
  std::vector<Card> computer = d.computer;
  for (Card c : rest) {
    if (static_cast<int>(computer.size()) < d.computer_size) {
      computer.push_back(c);
    } else if (d.pot_size < 0 || static_cast<int>(pot.size()) < d.pot_size) {
      pot.push_back(c);
    } else {
      computer.push_back(c);
    }
  }
  auto fill = [&](int p, const std::vector<Card>& hand) {
    for (int i = 1; i <= kPackSize; ++i) {
      const Card c =
          i <= static_cast<int>(hand.size()) ? hand[static_cast<std::size_t>(i - 1)] : Card{};
      s.HandSuit(p, i) = c.suit;
      s.HandRank(p, i) = c.rank;
    }
    s.HandCount(p) = static_cast<Int>(hand.size());
  };
  fill(HUMAN, d.human);
  fill(COMPUTER, computer);
  for (int i = 1; i <= kPackSize; ++i) {
    const Card c =
        i <= static_cast<int>(pot.size()) ? pot[static_cast<std::size_t>(i - 1)] : Card{};
    s.PotSuit(i) = c.suit;
    s.PotRank(i) = c.rank;
  }
  s.OpenSuit = d.open.suit;
  s.OpenRank = d.open.rank;
  s.ActiveSuit = static_cast<Int>(d.active_suit != 0 ? d.active_suit : d.open.suit);
  s.SuitRequested = static_cast<Int>(d.suit_requested);
  s.PenaltyCount = static_cast<Int>(d.penalty);
  s.Turn = static_cast<Int>(d.turn);
}

inline const std::string kConfirmLine = "║  Spel afbreken? (J/N)  ║";

struct EngineGame : GameOn<> {
  explicit EngineGame(bool monochrome = false, std::uint64_t seed = 1) : GameOn(monochrome, seed) {
    backend.SetIdleLimitMs(60 * 1000);
  }
  bool ConfirmShown() const { return Text(13, 28, 26) == kConfirmLine; }
  bool SuitWindowShown() const { return Text(12, 16, 14) == "┌────────────┐"; }
  int Clicks() const {
    int n = 0;
    for (const auto& t : backend.Tones()) n += t.hz == 200 && t.ticks == 2;
    return n;
  }
  int TonesOf(int hz) const {
    int n = 0;
    for (const auto& t : backend.Tones()) n += t.hz == hz;
    return n;
  }

  // The stacked deal replaces the shuffled one at the start of the first move.
  void StackFirstDeal(const StackedDeal& d) {
    stacked = d;
    stacked_pending = true;
  }

  // Steps the player takes at its next key waits, one per wait; each may check the game and
  // returns the key to press. When they run out the player ends the match: Esc, then J.
  std::deque<std::function<Key()>> steps;
  void Press(const Key& key) {
    steps.push_back([key] { return key; });
  }
  void Then(std::function<Key()> step) { steps.push_back(std::move(step)); }
  void LayCard(Card c, bool front) {
    auto step = [this, c] {
      const int target = Find(c);
      EXPECT_GT(target, 0) << "the human does not hold the card";
      const Key key = KeyTowards(target);
      if (key != kKeyEnter) LayCard(c, true);
      return key;
    };
    if (front) {
      steps.push_front(step);
    } else {
      steps.push_back(step);
    }
  }

  // The human's hand position of a card, 0 when he does not hold it.
  int Find(Card c) const {
    const auto& st = game.s;
    for (int i = 1; i <= st.HandCount(HUMAN); ++i)
      if (st.HandSuit(HUMAN, i) == c.suit && st.HandRank(HUMAN, i) == c.rank) return i;
    return 0;
  }
  // The arrow key that brings the selection one step towards hand position `target`, or Enter
  // when it is there.
  Key KeyTowards(int target) const {
    const int selected = game.s.ScrollOffset + game.s.CursorSlot - 1;
    if (target > selected) return kKeyRight;
    if (target < selected) return kKeyLeft;
    return kKeyEnter;
  }
  // Steps that walk the selection to card `c` and lay it with Enter.
  void LayCard(Card c) { LayCard(c, false); }

  bool RoundOver() const { return game.s.HandCount(HUMAN) == 0 || game.s.HandCount(COMPUTER) == 0; }
  // A player who plays by the rules: the first card that may be laid, else the space bar; Enter
  // in the suit window, "N" in the confirmation, a space after a round.
  Key LegalKey() const {
    const auto& st = game.s;
    if (ConfirmShown()) return Key::Char('N');
    if (RoundOver()) return kKeySpace;
    if (SuitWindowShown()) return kKeyEnter;
    return FirstLegalCardKey(st);
  }

  std::vector<GameState> move_starts;  // the record at the start of every move with cards
  int move_start_calls = 0;

  // The steps become the player at the keyboard.
  void InstallPlayer() {
    backend.player = [this]() -> Key {
      if (!steps.empty()) {
        auto step = std::move(steps.front());
        steps.pop_front();
        return step();
      }
      if (fallback) return fallback();
      return ConfirmShown() ? Key::Char('J') : kKeyEsc;
    };
  }
  // The player once the steps have run out; without it the player ends the match.
  std::function<Key()> fallback;
  // Called at the start of every move, after the stacked deal has been written.
  std::function<void()> on_move;

  // Runs a match with the steps as the player.
  void Run() {
    InstallPlayer();
    game.on_move_start = [this](const GameState&) {
      if (stacked_pending) {
        ApplyDeal(game.s, stacked);
        stacked_pending = false;
      }
      ++move_start_calls;
      // The move after a hand has emptied only finds the round over.
      if (!RoundOver()) move_starts.push_back(game.s);
      if (on_move) on_move();
    };
    PlayMatch(game);
  }

  StackedDeal stacked;
  bool stacked_pending = false;
};

}  // namespace torvel::testing

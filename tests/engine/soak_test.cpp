// Many seeded matches against a player who hits keys from the whole keyboard, half of them by
// the rules: the round's invariants must hold at the start of every move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "support/engine_fixture.h"

namespace torvel::testing {
namespace {

std::vector<Key> WholeKeyboard() {
  std::vector<Key> keys = {
      kKeyLeft,       kKeyRight,     kKeyUp,        kKeyDown,           kKeyEnter,
      kKeySpace,      kKeyEsc,       kKeyPgUp,      kKeyPgDn,           kKeyHome,
      kKeyEnd,        kKeyTab,       kKeyBackspace, Key::Scan(kScanF1), Key::Scan(kScanDelete),
      Key::Scan(107), Key::Scan(109)};
  for (char c = 'a'; c <= 'z'; ++c) keys.push_back(Key::Char(c));
  for (char c = '0'; c <= '9'; ++c) keys.push_back(Key::Char(c));
  keys.push_back(Key::Char('J'));
  keys.push_back(Key::Char('N'));
  return keys;
}

// What the matches did, and the first fault found (enough to replay its seed).
struct Soak {
  int moves = 0;
  int rounds = 0;
  int waits = 0;
  std::string error;
};

void PlaySoakMatch(std::uint64_t seed, int moves_per_match, Soak& total) {
  static const std::vector<Key> keys = WholeKeyboard();
  EngineGame m(false, seed);
  std::mt19937_64 random(seed);
  int moves = 0;
  bool ending = false;
  m.on_move = [&] {
    ++moves;
    const std::string error = RoundInvariantError(m.s());
    if (!error.empty() && total.error.empty()) {
      total.error =
          "seed " + std::to_string(seed) + ", move " + std::to_string(moves) + ": " + error;
    }
  };
  m.fallback = [&]() -> Key {
    ++total.waits;
    const auto& s = m.s();
    if (m.ConfirmShown()) {
      if (ending) return Key::Char('J');
      // Any key but J: stray keys click, and the match goes on after the "N".
      const Key& key = keys[random() % keys.size()];
      return random() % 4 == 0 && key.Upper() != Key::Char('J') ? key : Key::Char('n');
    }
    if (!m.RoundOver() && !m.SuitWindowShown()) {
      const bool in_range =
          s.ScrollOffset >= 1 && s.ScrollOffset <= std::max(1, s.HandCount(HUMAN) - 8) &&
          s.CursorSlot >= 1 && s.CursorSlot <= std::min(9, int{s.HandCount(HUMAN)});
      if (!in_range && total.error.empty()) {
        total.error = "seed " + std::to_string(seed) + ": selection out of range";
      }
    }
    if (moves >= moves_per_match || !total.error.empty()) {
      ending = true;
      return kKeyEsc;
    }
    if (m.RoundOver()) return random() % 8 == 0 ? kKeyEsc : kKeySpace;
    return random() % 2 == 0 ? m.LegalKey() : keys[random() % keys.size()];
  };
  m.Run();
  if (m.s().AbortFlag != 1 && total.error.empty()) total.error = "match ended without an abort";
  total.moves += moves;
  total.rounds += m.s().HumanScore + m.s().ComputerScore;
}

// TORVEL_SOAK_MATCHES=n runs a longer soak than the suite's few seconds.
int SoakMatches() {
  const char* text = std::getenv("TORVEL_SOAK_MATCHES");
  return text != nullptr ? std::max(1, std::atoi(text)) : 30;
}

TEST(Soak, RandomKeysKeepEveryRoundConsistent) {
  Soak total;
  const int matches = SoakMatches();
  for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(matches) && total.error.empty();
       ++seed) {
    PlaySoakMatch(seed, 150, total);
  }
  EXPECT_EQ(total.error, "");
  EXPECT_GE(total.moves, 100 * matches);
  EXPECT_GE(total.rounds, matches);
  RecordProperty("moves", total.moves);
  RecordProperty("rounds", total.rounds);
  std::printf("soak: %d moves, %d rounds, %d key waits\n", total.moves, total.rounds, total.waits);
}

}  // namespace
}  // namespace torvel::testing

// A catalogue of seeded outcomes: for a handful of seeds, the deal and every move of two rounds
// against a player who lays the first legal card, written as text and compared with the
// checked-in file. An intended change of the deal or the computer's play updates the file in the
// same commit: TORVEL_UPDATE_CATALOGUE=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"

namespace torvel::testing {
namespace {

std::string CardText(int suit, int rank) {
  static const char* const kSuits = "?SHCDJ";
  static const char* const kRanks[] = {"?", "2",  "3", "4", "5", "6", "7", "8",
                                       "9", "10", "B", "V", "H", "A", "*"};
  if (suit < 0 || suit > 5 || rank < 0 || rank > 14) return "??";
  return std::string(1, kSuits[suit]) + kRanks[rank];
}

std::string HandText(const GameState& s, int player) {
  std::string out;
  for (int i = 1; i <= s.HandCount(player); ++i) {
    if (i > 1) out += ' ';
    out += CardText(s.HandSuit(player, i), s.HandRank(player, i));
  }
  return out;
}

// One line per move start; the first move of a round also shows the deal.
std::string PlaySeed(std::uint64_t seed, int rounds) {
  EngineGame m(false, seed);
  std::ostringstream out;
  int last_round = -1;
  m.on_move = [&] {
    const auto& s = m.s();
    const int round = s.HumanScore + s.ComputerScore + 1;
    if (round != last_round) {
      last_round = round;
      out << "seed " << seed << " round " << round << " open " << CardText(s.OpenSuit, s.OpenRank)
          << "\n  computer: " << HandText(s, COMPUTER) << "\n  human:    " << HandText(s, HUMAN)
          << "\n";
    }
    out << "  " << (s.Turn == HUMAN ? "human   " : "computer") << " open "
        << CardText(s.OpenSuit, s.OpenRank) << " suit " << s.ActiveSuit << " penalty "
        << s.PenaltyCount << " cards " << s.HandCount(COMPUTER) << "/" << s.HandCount(HUMAN)
        << " pot " << PotCount(s) << "\n";
  };
  m.fallback = [&]() -> Key {
    if (m.ConfirmShown()) return Key::Char('J');
    if (m.s().HumanScore + m.s().ComputerScore >= rounds) return kKeyEsc;
    return m.LegalKey();
  };
  m.Run();
  out << "  score " << m.s().HumanScore << ":" << m.s().ComputerScore << "\n";
  return out.str();
}

TEST(Catalogue, SeededDealsAndMovesMatchTheCheckedInFile) {
  std::string now;
  for (std::uint64_t seed : {1, 2, 3, 17, 275}) now += PlaySeed(seed, 2);
  const std::string path = TORVEL_CATALOGUE_FILE;
  if (std::getenv("TORVEL_UPDATE_CATALOGUE") != nullptr) {
    std::ofstream(path) << now;
    GTEST_SKIP() << "catalogue rewritten: " << path;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "missing " << path << " (TORVEL_UPDATE_CATALOGUE=1 writes it)";
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(now, saved.str()) << "the deal or the computer's play changed; if that was meant, "
                                 "rewrite the catalogue with TORVEL_UPDATE_CATALOGUE=1";
}

}  // namespace
}  // namespace torvel::testing

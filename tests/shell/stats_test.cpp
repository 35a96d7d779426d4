// The statistics record: its text format read strictly, the keeper's updates through a storage,
// and the match loop reporting rounds and matches to it.
#include "shell/stats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "shell/menu.h"
#include "support/round_player.h"

namespace torvel::testing {
namespace {

std::string Moment() {
  return "2026-12-19T07:10:20Z";
}

const std::string kGood =
    "torvel-stats 1\n"
    "since 2026-12-01T10:00:00Z\n"
    "level easy won 3 lost 0 matches 1 longest 3 run 3\n"
    "level normal won 12 lost 8 matches 3 longest 4 run 2\n"
    "end\n";

TEST(StatsText, ReadsBackWhatItWrites) {
  std::string reason;
  const auto record = ParseStats(kGood, reason);
  ASSERT_TRUE(record) << reason;
  EXPECT_EQ(record->since, "2026-12-01T10:00:00Z");
  EXPECT_EQ(record->levels.at("normal"), (LevelStats{12, 8, 3, 4, 2}));
  EXPECT_EQ(record->levels.at("easy"), (LevelStats{3, 0, 1, 3, 3}));
  EXPECT_EQ(FormatStats(*record), kGood);
  // No level yet: a fresh record after a damaged one was kept aside and the first update failed.
  const StatsRecord empty{"2026-12-01T10:00:00Z", {}};
  EXPECT_EQ(ParseStats(FormatStats(empty), reason), empty) << reason;
}

// Every way a text can be damaged is refused with its reason, never read as counts.
TEST(StatsText, RefusesDamagedTexts) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::string head = "torvel-stats 1\nsince 2026-12-01T10:00:00Z\n";
  const Case cases[] = {
      {"", "leeg"},
      {kGood.substr(0, kGood.size() - 4), "onvolledig"},  // cut before its last line
      {kGood.substr(0, 60), "onvolledig"},                // cut inside a line
      {kGood.substr(0, kGood.size() - 1), "onvolledig"},  // no line end at the end
      {std::string("torvel-stats 1\n\0\x01\xff", 18) + "end\n", "geen tekst"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01",
                   7),
       "geen statistiekbestand"},
      {kGood + std::string(kStatsMaxBytes, '#'), "te groot"},
      {"torvel-stats 2\nsomething else entirely\n", "nieuwere versie"},
      {"torvel-stats 0\n" + kGood.substr(15), "onbekende versie"},
      {head + "level normal won -1 lost 0 matches 0 longest 0 run 0\nend\n", "ongeldig getal"},
      {head + "level normal won 1e3 lost 0 matches 0 longest 0 run 0\nend\n", "ongeldig getal"},
      {head + "level normal won 007 lost 0 matches 0 longest 0 run 0\nend\n", "ongeldig getal"},
      {head + "level normal won 99999999999999999999 lost 0 matches 0 longest 0 run 0\nend\n",
       "onmogelijk groot"},
      {head + "level normal won 1000000000001 lost 0 matches 0 longest 0 run 0\nend\n",
       "onmogelijk groot"},
      {head + "level normal won 2 lost 0 matches 0 longest 3 run 0\nend\n", "tegenstrijdig"},
      {head + "level normal won 5 lost 0 matches 0 longest 3 run 4\nend\n", "tegenstrijdig"},
      {head + "level normal won 1 lost 0 matches 0 longest 1 run 1\n"
              "level normal won 1 lost 0 matches 0 longest 1 run 1\nend\n",
       "twee keer"},
      {head + "level Normal won 1 lost 0 matches 0 longest 1 run 1\nend\n", "naam"},
      {head + "level normal won 1 lost 0 matches 0 longest 1\nend\n", "onbekende regel"},
      {head + "level normal won 1 lost 0  matches 0 longest 1 run 1\nend\n", "onbekende regel"},
      {head + "colour red\nend\n", "onbekende regel"},
      {"torvel-stats 1\nsince yesterday\nend\n", "begindatum"},
      {"torvel-stats 1\nsince 2026-13-01T10:00:00Z\nend\n", "begindatum"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(ParseStats(c.text, reason)) << c.text.substr(0, 80);
    EXPECT_NE(reason.find(c.reason), std::string::npos)
        << reason << " for " << c.text.substr(0, 80);
  }
}

TEST(StatsText, TheTableShowsEveryLevelSinceTheDay) {
  std::string reason;
  const std::string table = StatsTable(*ParseStats(kGood, reason));
  EXPECT_EQ(table,
            "Statistieken van Torvel sinds 01-12-2026\n"
            "\n"
            "niveau  rondes gewonnen  rondes verloren  partijen  langste reeks\n"
            "easy                  3                0         1              3\n"
            "normal               12                8         3              4\n");
}

// A storage in memory that can be told to fail at a step, and counts what was done to it.
class MemoryStorage : public StatsStorage {
 public:
  std::optional<std::string> text;
  std::vector<std::string> kept;
  std::string fail_at;  // "begin", "aside" or "commit"
  int open_updates = 0;

  bool Begin(std::optional<std::string>& out, std::string& error) override {
    ++open_updates;
    if (fail_at == "begin") return Fails(error);
    out = text;
    return true;
  }
  bool SetAside(std::string& kept_as, std::string& error) override {
    if (fail_at == "aside") return Fails(error);
    kept.push_back(*text);
    kept_as = "stats.beschadigd-" + std::to_string(kept.size());
    text.reset();
    return true;
  }
  bool Commit(const std::string& new_text, std::string& error) override {
    if (fail_at == "commit") return Fails(error);
    text = new_text;
    return true;
  }
  void End() override { --open_updates; }
  std::string Where() const override { return "stats"; }

 private:
  bool Fails(std::string& error) const {
    error = "kan niet bij " + fail_at;
    return false;
  }
};

LevelStats Counts(const MemoryStorage& storage, const std::string& level = "normal") {
  std::string reason;
  auto record = ParseStats(storage.text.value_or(""), reason);
  EXPECT_TRUE(record) << reason;
  return record ? record->levels[level] : LevelStats{};
}

std::string Since(const MemoryStorage& storage) {
  std::string reason;
  const auto record = ParseStats(storage.text.value_or(""), reason);
  return record ? record->since : reason;
}

TEST(StatsKeeper, CountsRoundsRunsAndMatchesOfItsLevelAlone) {
  MemoryStorage storage;
  storage.text = kGood;
  StatsKeeper keeper(storage, "normal", Moment);
  for (const bool won : {true, true, true, false, true, true, true, true, true}) {
    keeper.RoundFinished(won);
  }
  keeper.MatchFinished();
  EXPECT_EQ(Counts(storage), (LevelStats{20, 9, 4, 5, 5}));
  EXPECT_EQ(Counts(storage, "easy"), (LevelStats{3, 0, 1, 3, 3}));
  EXPECT_EQ(Since(storage), "2026-12-01T10:00:00Z");
  EXPECT_TRUE(keeper.Notices().empty());
  EXPECT_EQ(storage.open_updates, 0);

  // A new level starts at nothing, since the record's day.
  StatsKeeper hard(storage, "hard", Moment);
  hard.RoundFinished(false);
  EXPECT_EQ(Counts(storage, "hard"), (LevelStats{0, 1, 0, 0, 0}));
}

TEST(StatsKeeper, ADamagedTextIsKeptAsideAndCountingStartsAfresh) {
  MemoryStorage storage;
  storage.text = "torvel-stats 1\nsince 2026-12-01T10:00:00Z\nlevel normal won 5";
  StatsKeeper keeper(storage, "normal", Moment);
  keeper.RoundFinished(true);
  keeper.RoundFinished(false);
  ASSERT_EQ(storage.kept.size(), 1U);
  EXPECT_EQ(storage.kept[0], "torvel-stats 1\nsince 2026-12-01T10:00:00Z\nlevel normal won 5");
  EXPECT_EQ(Counts(storage), (LevelStats{1, 1, 0, 1, 0}));
  EXPECT_EQ(Since(storage), Moment());
  const auto notices = keeper.Notices();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_NE(notices[0].find("beschadigd (onvolledig)"), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find("stats.beschadigd-1"), std::string::npos) << notices[0];
  EXPECT_EQ(notices[0].find('\n'), std::string::npos);
}

// A damaged text that cannot be kept aside is never written over; a storage that cannot be read
// or written loses the update and says so once.
TEST(StatsKeeper, AStorageThatFailsLeavesTheTextAndSaysSoOnce) {
  for (const std::string step : {"begin", "aside", "commit"}) {
    SCOPED_TRACE(step);
    MemoryStorage storage;
    storage.text = step == "aside" ? "damaged" : kGood;
    storage.fail_at = step;
    StatsKeeper keeper(storage, "normal", Moment);
    keeper.RoundFinished(true);
    keeper.MatchFinished();
    EXPECT_EQ(storage.text, step == "aside" ? "damaged" : kGood);
    EXPECT_TRUE(storage.kept.empty());
    EXPECT_EQ(storage.open_updates, 0);
    const auto notices = keeper.Notices();
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_NE(notices[0].find("niet worden bijgehouden: kan niet bij " + step), std::string::npos)
        << notices[0];
  }
}

// The match loop through the program's entry: a round is counted as soon as it has a winner, a
// match when it ends by Esc and J, and also when the program ends in the middle of one.
TEST(StatsKeeper, TheMatchLoopReportsRoundsAndMatches) {
  for (const bool walk_away : {false, true}) {
    SCOPED_TRACE(walk_away ? "the program ends in the match" : "Esc and J");
    MemoryStorage storage;
    StatsKeeper keeper(storage, "normal", Moment);
    RoundPlayer player(5, walk_away);
    player.SetIdleLimitMs(10 * 1000);
    Console con(player);
    Game game(con, StartOptions{false, 7});
    player.Attach(game);
    KeepStatistics(game, keeper);
    int human_won = 0;
    game.on_round_end = [&, report = game.on_round_end](bool won) {
      human_won += won ? 1 : 0;
      player.RoundEnded();
      report(won);
    };
    if (walk_away) {
      EXPECT_THROW(ProgramEntry(game), ScriptExhausted);
    } else {
      ProgramEntry(game);
    }
    const LevelStats counts = Counts(storage);
    EXPECT_EQ(counts.won, static_cast<std::uint64_t>(human_won));
    EXPECT_EQ(counts.won + counts.lost, 5U);
    EXPECT_EQ(counts.matches, 1U);
    EXPECT_TRUE(keeper.Notices().empty());
  }
}

}  // namespace
}  // namespace torvel::testing

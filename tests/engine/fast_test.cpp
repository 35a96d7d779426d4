// --fast on the virtual clock: whole matches played twice with the same deals and keys, once at
// the full pace and once fast. The computer's moves take half as long and their tones are half
// as long; the human's moves, the blink and every pitch stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/recording_backend.h"

namespace torvel::testing {
namespace {

// A player who thinks five clock ticks before every key, so that the selected card blinks a
// while, and plays the first card that may be laid; after `rounds` rounds he ends the match.
// Moments are counted in clock ticks, which is what every pause and blink of the game counts.
class ThinkingPlayer : public HeadlessBackend {
 public:
  struct Shown {
    std::int64_t tick;
    Cells cells;
  };

  explicit ThinkingPlayer(int rounds) : rounds_(rounds) {
    player = [this] {
      const Key key = NextKey();
      if (key) TypeWhenWaiting(key, static_cast<int>(MsUntilTickChanges(NowMs(), 5)));
      return kNoKey;
    };
  }
  void Attach(const Game& game) { game_ = &game; }

  void Present(const Screen& screen) override { shown.push_back({Tick(), screen.Cells()}); }
  std::int64_t Tick() { return TicksAt(NowMs()); }

  std::vector<Shown> shown;

 private:
  bool RowHas(int row, const std::string& text) const {
    return ScreenText(game_->con, row, 1, kColumns).find(text) != std::string::npos;
  }
  Key NextKey() {
    if (RowHas(13, "Spel afbreken?")) return Key::Char('J');
    if (RowHas(7, "Winnaar") || RowHas(19, "Winnaar")) {
      return ++rounds_seen_ >= rounds_ ? kKeyEsc : kKeySpace;
    }
    if (RowHas(23, "Kies een nieuwe kleur")) return kKeyEnter;
    if (RowHas(23, "Kies een kaart")) return FirstLegalCardKey(game_->s);
    return {};
  }

  const Game* game_ = nullptr;
  int rounds_;
  int rounds_seen_ = 0;
};

// One move, from its start to the start of the next move of the same round.
struct Move {
  int turn;
  std::int64_t start;
  std::int64_t end;
};

struct Played {
  std::vector<Move> moves;
  std::vector<HeadlessBackend::ToneEvent> tones;
  std::vector<std::int64_t> tone_ticks;
  std::vector<ThinkingPlayer::Shown> shown;
  int rounds = 0;
};

Played PlayRounds(bool fast, int rounds, std::uint64_t seed) {
  ThinkingPlayer player(rounds);
  player.SetIdleLimitMs(60 * 1000);
  Console con(player);
  StartOptions options{false, seed};
  options.fast = fast;
  Game game(con, options);
  player.Attach(game);
  InitDisplay(game);
  InitCardSymbols(game.s);
  Played run;
  int round_of_last = -1;
  game.on_move_start = [&](const GameState& s) {
    const int round = s.HumanScore + s.ComputerScore;
    if (!run.moves.empty() && round_of_last == round) run.moves.back().end = player.Tick();
    run.moves.push_back({s.Turn, player.Tick(), -1});
    round_of_last = round;
  };
  PlayMatch(game);
  run.tones = player.Tones();
  for (const auto& tone : run.tones)
    run.tone_ticks.push_back(TicksAt(HeadlessBackend::kDefaultStartMs + tone.at_ms));
  run.shown = player.shown;
  run.rounds = game.s.HumanScore + game.s.ComputerScore;
  return run;
}

// The move a tick falls in, or nullptr outside every finished move. Tones are queued after the
// pauses they follow, at the last tick of their move: `ends` counts a move's end in, not its start.
const Move* MoveAt(const Played& run, std::int64_t tick, bool ends = false) {
  for (const Move& move : run.moves) {
    if (move.end < 0) continue;
    if (ends ? tick > move.start && tick <= move.end : tick >= move.start && tick < move.end)
      return &move;
  }
  return nullptr;
}

class FastMatch : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(FastMatch, TheComputerAtHalfLengthTheHumanAsBefore) {
  const Played full = PlayRounds(false, 4, GetParam());
  const Played fast = PlayRounds(true, 4, GetParam());
  ASSERT_EQ(full.rounds, 4);
  ASSERT_EQ(fast.rounds, 4);
  ASSERT_EQ(full.moves.size(), fast.moves.size()) << "the same moves, whatever the pace";

  int computer_moves = 0;
  int human_moves = 0;
  for (std::size_t i = 0; i < full.moves.size(); ++i) {
    const Move& a = full.moves[i];
    const Move& b = fast.moves[i];
    ASSERT_EQ(a.turn, b.turn) << "move " << i;
    if (a.end < 0) continue;
    const std::int64_t length = a.end - a.start;
    const std::int64_t fast_length = b.end - b.start;
    if (a.turn == HUMAN) {
      ++human_moves;
      EXPECT_EQ(fast_length, length) << "human move " << i;
    } else {
      ++computer_moves;
      // Half, but the 13 ticks after each penalty card become 6, not 6.5.
      EXPECT_LE(2 * fast_length, length) << "computer move " << i;
      EXPECT_GE(2 * fast_length, length - 10) << "computer move " << i;
    }
  }
  EXPECT_GT(computer_moves, 10);
  EXPECT_GT(human_moves, 10);

  // The same tones at the same pitches; within a computer's move half as long, else as long.
  ASSERT_EQ(full.tones.size(), fast.tones.size());
  int halved = 0;
  for (std::size_t i = 0; i < full.tones.size(); ++i) {
    const auto& a = full.tones[i];
    const auto& b = fast.tones[i];
    ASSERT_EQ(a.hz, b.hz) << "tone " << i;
    const Move* move = MoveAt(fast, fast.tone_ticks[i], true);
    const bool computers = move != nullptr && move->turn == COMPUTER;
    EXPECT_EQ(b.ticks, computers ? a.ticks / 2 : a.ticks) << "tone " << i << " of " << a.hz;
    halved += computers ? 1 : 0;
  }
  EXPECT_GT(halved, 10);

  // The human's moves look alike moment by moment: the blink keeps its pace.
  auto human_frames = [](const Played& run) {
    std::vector<std::pair<std::int64_t, Cells>> frames;
    for (const auto& shown : run.shown) {
      const Move* move = MoveAt(run, shown.tick);
      if (move != nullptr && move->turn == HUMAN)
        frames.emplace_back(shown.tick - move->start, shown.cells);
    }
    return frames;
  };
  const auto full_frames = human_frames(full);
  EXPECT_GT(full_frames.size(), 100U);
  EXPECT_TRUE(full_frames == human_frames(fast));
}

INSTANTIATE_TEST_SUITE_P(Seeds, FastMatch, ::testing::Values(3, 11));

}  // namespace
}  // namespace torvel::testing

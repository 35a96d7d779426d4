// The computer's levels against the normal level's procedure in the human's seat: whole matches on
// the headless console (the loser of a round starts the next), the human's keys chosen by the
// same procedure the normal level plays, with a generator of his own. Prints one line a level:
//   level L: won W of N rounds (P %, 95 % interval L-H), decision mean M ms p99 Q ms
// A decision is the work done in the pause that begins each pass of the computer's move (its
// choice of card), timed in CPU time of the thread that plays the match.
//   levels [ROUNDS [THREADS [LEVEL...]]]   (default 10000 rounds, 4 threads, all three levels)
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "console/keys.h"
#include "console/random.h"
#include "display/display.h"
#include "display/game.h"
#include "engine/match.h"
#include "opponent/strategy.h"
#include "record/cards.h"
#include "record/game_state.h"
#include "shell/options.h"

namespace torvel {
namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool RowHas(const Screen& screen, int row, std::string_view text) {
  const auto* cells = screen.Cells().data() + (row - 1) * kColumns;
  std::array<char, kColumns> codes;
  for (int column = 0; column < kColumns; ++column)
    codes[static_cast<std::size_t>(column)] = static_cast<char>(cells[column]);
  return std::string_view(codes.data(), codes.size()).find(text) != std::string_view::npos;
}

// The human's seat played by the normal level's procedure: at each pass of his move it picks a card
// (or the space bar) once, then walks the selection there; after a jack it walks the suit
// window to the suit the procedure names. It also times the computer's decisions: the work
// between the screen shown at a pause's start and the pause sitting out its ticks.
class NormalPlayer : public HeadlessBackend {
 public:
  NormalPlayer(int rounds, std::uint64_t seed) : rounds_wanted_(rounds), rng_(seed) {}
  void Attach(const Game& game) { game_ = &game; }
  int HumanWins() const { return human_wins_; }
  int ComputerWins() const { return computer_wins_; }
  const std::vector<double>& DecisionsMs() const { return decisions_ms_; }

  void Present(const Screen& screen) override {
    presented_at_ms_ = ThreadCpuMs();
    HeadlessBackend::Present(screen);
  }
  void SitOutTicks(std::int64_t from_tick, int changes) override {
    decisions_ms_.push_back(ThreadCpuMs() - presented_at_ms_);
    HeadlessBackend::SitOutTicks(from_tick, changes);
  }
  void Wait(int ms, WaitKind kind) override {
    if (kind == WaitKind::kKey && KeysLeft() == 0) {
      const Key key = NextKey();
      if (key != kNoKey) Type(key);
    }
    HeadlessBackend::Wait(ms, kind);
  }

 private:
  Key NextKey() {
    const Screen& screen = game_->con.screen();
    const GameState& s = game_->s;
    const bool done = human_wins_ + computer_wins_ >= rounds_wanted_;
    if (RowHas(screen, 23, "Kies een kaart")) return MoveKey(s);
    if (RowHas(screen, 13, "Spel afbreken?")) return done ? Key::Char('J') : Key::Char('N');
    if (RowHas(screen, 23, "Kies een nieuwe kleur")) return SuitKey(s);
    if (RowHas(screen, 7, "Winnaar") || RowHas(screen, 19, "Winnaar")) {
      ++(s.HandCount(HUMAN) == 0 ? human_wins_ : computer_wins_);
      return human_wins_ + computer_wins_ >= rounds_wanted_ ? kKeyEsc : kKeyEnter;
    }
    return {};
  }

  Key MoveKey(const GameState& s) {
    const auto random_int = [this](int n) { return rng_.NextInt(n); };
    if (!has_target_) {
      // SpaceAction 3 offers to pass: he has bought, or the pot is empty.
      const TableView v = SeatView(s, HUMAN, s.SpaceAction >= 3);
      const int i = NormalCard(v, random_int);
      target_ = i > 0 ? v.At(i) : Card{};
      has_target_ = true;
      suit_window_ = false;
    }
    if (target_.suit == 0) {
      has_target_ = false;
      return kKeySpace;
    }
    const int selected = s.ScrollOffset + s.CursorSlot - 1;
    int target = 0;
    for (int i = 1; i <= s.HandCount(HUMAN) && target == 0; ++i) {
      if (s.HandSuit(HUMAN, i) == target_.suit && s.HandRank(HUMAN, i) == target_.rank) target = i;
    }
    if (target > selected) return kKeyRight;
    if (target < selected) return kKeyLeft;
    has_target_ = false;
    return kKeyEnter;
  }

  // The window offers diamonds first: position k holds suit 5 - k, and opens on position 1.
  Key SuitKey(const GameState& s) {
    if (!suit_window_) {
      suit_window_ = true;
      suit_position_ = 1;
      const auto random_int = [this](int n) { return rng_.NextInt(n); };
      wanted_position_ = 5 - NormalSuit(SeatView(s, HUMAN, false), random_int);
    }
    if (suit_position_ < wanted_position_) {
      ++suit_position_;
      return kKeyRight;
    }
    suit_window_ = false;
    return kKeyEnter;
  }

  const Game* game_ = nullptr;
  int rounds_wanted_;
  Random rng_;
  int human_wins_ = 0;
  int computer_wins_ = 0;
  bool has_target_ = false;
  Card target_;
  bool suit_window_ = false;
  int suit_position_ = 1;
  int wanted_position_ = 1;
  double presented_at_ms_ = 0;
  std::vector<double> decisions_ms_;
};

struct Tally {
  std::int64_t computer_wins = 0;
  std::int64_t rounds = 0;
  std::vector<double> decisions_ms;
};

// One match of `rounds` rounds at `level`, from `seed`.
void PlayOneMatch(Level level, std::uint64_t seed, int rounds, Tally& tally, std::mutex& lock) {
  NormalPlayer player(rounds, seed * 7919 + 17);
  player.SetIdleLimitMs(60 * 1000);
  Console con(player);
  StartOptions options;
  options.seed = seed;
  options.level = level;
  Game game(con, options);
  player.Attach(game);
  InitDisplay(game);
  InitCardSymbols(game.s);
  PlayMatch(game);
  const std::lock_guard<std::mutex> hold(lock);
  tally.computer_wins += player.ComputerWins();
  tally.rounds += player.HumanWins() + player.ComputerWins();
  tally.decisions_ms.insert(tally.decisions_ms.end(), player.DecisionsMs().begin(),
                            player.DecisionsMs().end());
}

void Measure(Level level, int rounds, int threads) {
  constexpr int kRoundsPerMatch = 100;
  const int matches = (rounds + kRoundsPerMatch - 1) / kRoundsPerMatch;
  Tally tally;
  std::mutex lock;
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (int m = next++; m < matches; m = next++) {
        const int these = std::min(kRoundsPerMatch, rounds - m * kRoundsPerMatch);
        PlayOneMatch(level, static_cast<std::uint64_t>(m + 1), these, tally, lock);
      }
    });
  }
  for (auto& thread : pool) thread.join();

  const double n = static_cast<double>(tally.rounds);
  const double p = static_cast<double>(tally.computer_wins) / n;
  // Wilson's interval at 95 %.
  const double z = 1.959964;
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  auto& d = tally.decisions_ms;
  std::sort(d.begin(), d.end());
  double sum = 0;
  for (const double ms : d) sum += ms;
  const double mean = d.empty() ? 0 : sum / static_cast<double>(d.size());
  const double p99 =
      d.empty() ? 0 : d[static_cast<std::size_t>(0.99 * static_cast<double>(d.size() - 1))];
  std::printf(
      "level %s: won %lld of %lld rounds (%.1f %%, 95 %% interval %.1f-%.1f), decision mean "
      "%.3f ms p99 %.3f ms\n",
      std::string(LevelName(level)).c_str(), static_cast<long long>(tally.computer_wins),
      static_cast<long long>(tally.rounds), 100 * p, 100 * (centre - half), 100 * (centre + half),
      mean, p99);
  std::fflush(stdout);
}

}  // namespace
}  // namespace torvel

int main(int argc, char** argv) {
  using torvel::Level;
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 4;
  std::vector<Level> levels;
  for (int i = 3; i < argc; ++i) {
    const std::string name = argv[i];
    levels.push_back(name == "easy"   ? Level::kEasy
                     : name == "hard" ? Level::kHard
                                      : Level::kNormal);
  }
  if (levels.empty()) levels = {Level::kEasy, Level::kNormal, Level::kHard};
  if (rounds <= 0 || threads <= 0) {
    std::fprintf(stderr, "levels [ROUNDS [THREADS [easy|normal|hard]...]]\n");
    return 2;
  }
  for (const Level level : levels) torvel::Measure(level, rounds, threads);
  return 0;
}

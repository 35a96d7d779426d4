// The whole program on the headless console with its virtual clock: the computer against a
// scripted player who reads the screen and the record as a person reads the table. Measures
// rounds per second on one core, and the bytes of the glyphs that really change while the
// selected card blinks (what an ideal terminal update would send).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless.h"
#include "console/keys.h"
#include "display/game.h"
#include "shell/menu.h"
#include "support/first_legal.h"

namespace torvel {
namespace {

// Whether row `row` shows the ASCII text `text`: the row's codes read off the cells, then
// searched as a string, so that reading the screen costs the player next to nothing.
bool RowHas(const Screen& screen, int row, std::string_view text) {
  const auto* cells = screen.Cells().data() + (row - 1) * kColumns;
  std::array<char, kColumns> codes;
  for (int column = 0; column < kColumns; ++column)
    codes[column] = static_cast<char>(cells[column]);
  return std::string_view(codes.data(), codes.size()).find(text) != std::string_view::npos;
}

// A text the player looks for on one row, and the columns where he last saw it: he looks there
// first, as a reader's eye goes to where the prompt stood (the move's three prompts stand at
// three places), four cells at a glance, and reads the whole row only when it is not there.
class Glance {
 public:
  Glance(int row, std::string_view text) : row_(row), text_(text) {
    // The text as the low bytes of cells, four to a word, with the mask of the bytes that count.
    for (std::size_t k = 0; k < text.size(); ++k) {
      const std::size_t word = k / 4;
      const int shift = static_cast<int>(k % 4) * 16;
      words_[word].code |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[k])) << shift;
      words_[word].mask |= std::uint64_t{0xFF} << shift;
    }
    word_count_ = (text.size() + 3) / 4;
  }

  bool Sees(const Screen& screen) {
    const auto* cells = screen.Cells().data() + (row_ - 1) * kColumns;
    for (int k = 0; k < seen_; ++k) {
      if (At(cells + columns_[static_cast<std::size_t>(k)])) return true;
    }
    return Read(cells);
  }

 private:
  // The whole row read for the text; out of line, so that the glances above stay a short path.
  [[gnu::noinline]] bool Read(const std::uint16_t* cells) {
    std::array<char, kColumns> codes;
    for (int c = 0; c < kColumns; ++c) codes[c] = static_cast<char>(cells[c]);
    const std::size_t at = std::string_view(codes.data(), codes.size()).find(text_);
    if (at == std::string_view::npos) return false;
    // Whole words are read at a glance: a place is kept only where the last one is inside the
    // screen.
    const int column = static_cast<int>(at);
    if ((row_ - 1) * kColumns + column + static_cast<int>(word_count_) * 4 <= kCells) {
      columns_[static_cast<std::size_t>(next_)] = column;
      next_ = (next_ + 1) % static_cast<int>(columns_.size());
      if (seen_ < static_cast<int>(columns_.size())) ++seen_;
    }
    return true;
  }

  struct Word {
    std::uint64_t code = 0;
    std::uint64_t mask = 0;
  };
  // Whether the text stands in the cells from `cells` on; the cells past its end are masked.
  bool At(const std::uint16_t* cells) const {
    for (std::size_t w = 0; w < word_count_; ++w) {
      std::uint64_t four;
      std::memcpy(&four, cells + w * 4, sizeof four);
      if ((four & words_[w].mask) != words_[w].code) return false;
    }
    return true;
  }

  int row_;
  std::string_view text_;
  std::array<Word, (kColumns + 3) / 4> words_{};
  std::size_t word_count_ = 0;
  std::array<int, 4> columns_{};  // 0-based places where the text was seen, the latest four
  int seen_ = 0;                  // how many of them hold a place
  int next_ = 0;                  // the one a new place takes
};

// Plays whole rounds: the first card that may be laid, else the space bar; Enter in the suit
// window and after a round. After `rounds` rounds it aborts the match and ends the program.
class ScriptedPlayer : public HeadlessBackend {
 public:
  explicit ScriptedPlayer(int rounds) : rounds_wanted_(rounds) {}
  void Attach(const Game& game) { game_ = &game; }
  int RoundsPlayed() const { return rounds_played_; }

  void Wait(int ms, WaitKind kind) override {
    if (kind == WaitKind::kKey && KeysLeft() == 0) {
      const Key key = NextKey();
      if (key) Type(key);
    }
    HeadlessBackend::Wait(ms, kind);
  }

 private:
  // Out of line, so that callgrind counts the player's reading of the screen apart from the
  // engine it plays against.
  [[gnu::noinline]] Key NextKey() {
    const Screen& screen = game_->con.screen();
    const bool done = rounds_played_ >= rounds_wanted_;
    // The move's prompt first: it is what the player sees most, and never together with the
    // other questions below.
    if (move_.Sees(screen)) return testing::FirstLegalCardKey(game_->s);
    if (confirm_.Sees(screen)) return done ? Key::Char('J') : Key::Char('N');
    if (menu_.Sees(screen)) return done ? Key::Char('9') : Key::Char('1');
    if (suit_.Sees(screen)) return kKeyEnter;
    if (winner_top_.Sees(screen) || winner_bottom_.Sees(screen)) {
      ++rounds_played_;
      return rounds_played_ >= rounds_wanted_ ? kKeyEsc : kKeyEnter;
    }
    return {};
  }

  Glance move_{23, "Kies een kaart"};
  Glance confirm_{13, "Spel afbreken?"};
  Glance menu_{20, "Kies een mogelijkheid"};
  Glance suit_{23, "Kies een nieuwe kleur"};
  Glance winner_top_{7, "Winnaar"};
  Glance winner_bottom_{19, "Winnaar"};
  const Game* game_ = nullptr;
  int rounds_wanted_;
  int rounds_played_ = 0;
};

// Whole programs of 20 rounds each, a new deal every time.
void BM_Rounds(benchmark::State& state) {
  constexpr int kRoundsPerRun = 20;
  std::uint64_t seed = 1;
  std::int64_t rounds = 0;
  for (auto _ : state) {
    ScriptedPlayer player(kRoundsPerRun);
    player.SetIdleLimitMs(60 * 1000);
    Console con(player);
    Game game(con, StartOptions{false, seed++});
    player.Attach(game);
    ProgramEntry(game);
    if (player.RoundsPlayed() != kRoundsPerRun) state.SkipWithError("the match did not finish");
    rounds += player.RoundsPlayed();
  }
  state.SetItemsProcessed(rounds);
  state.counters["rounds_per_s"] =
      benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rounds)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts the UTF-8 bytes of every cell that differs from the last picture shown, from the
// moment the human's prompt appears.
class GlyphCounter : public HeadlessBackend {
 public:
  void Present(const Screen& screen) override {
    if (!counting_ && RowHas(screen, 23, "Kies een kaart")) {
      counting_ = true;
      since_ms_ = ElapsedMs();
      shown_ = screen.Cells();
    } else if (counting_) {
      for (int i = 0; i < kCells; ++i) {
        const auto cell = screen.Cells()[static_cast<std::size_t>(i)];
        if (cell == shown_[static_cast<std::size_t>(i)]) continue;
        bytes_ += EncodeUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(cell & 0xFF))).size();
        shown_[static_cast<std::size_t>(i)] = cell;
      }
    }
    HeadlessBackend::Present(screen);
  }
  double BytesPerSecond() const {
    const auto ms = ElapsedMs() - since_ms_;
    return ms > 0 ? static_cast<double>(bytes_) * 1000.0 / static_cast<double>(ms) : 0.0;
  }

 private:
  bool counting_ = false;
  std::int64_t since_ms_ = 0;
  std::uint64_t bytes_ = 0;
  std::array<std::uint16_t, kCells> shown_{};
};

// The human's first move left blinking for 20 s of virtual time.
void BM_BlinkChangedGlyphs(benchmark::State& state) {
  double bytes_per_second = 0;
  for (auto _ : state) {
    GlyphCounter counter;
    counter.TypeWhenWaiting(Key::Char('1'));
    counter.SetIdleLimitMs(20 * 1000);
    Console con(counter);
    Game game(con, StartOptions{false, 7});
    try {
      ProgramEntry(game);
    } catch (const ScriptExhausted&) {
    }
    bytes_per_second = counter.BytesPerSecond();
  }
  state.counters["changed_glyph_bytes_per_s"] = bytes_per_second;
}
BENCHMARK(BM_BlinkChangedGlyphs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace torvel

BENCHMARK_MAIN();

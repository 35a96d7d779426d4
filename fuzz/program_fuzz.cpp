// Arbitrary bytes as the player's keys into a headless run of the whole program: menu,
// instructions, matches, the suit window and the confirmations. Between moves the round must be
// consistent, and the screen must only hold what the game can draw, checked at every move start
// and when the run ends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/headless.h"
#include "display/game.h"
#include "program_keys.h"
#include "record/cards.h"
#include "shell/menu.h"

namespace torvel {
namespace {

// How long the program may wait for a key once the bytes are used up: long enough to see a
// blink phase or two, short enough to keep a run in the microseconds.
constexpr std::int64_t kIdleLimitMs = 600;
// The game time a player watches the computer without being asked for a key before he stops the
// run. The rules can let the computer go on laying 7s and 8s, each giving it another turn, while
// the human's turn never comes (fuzz/corpus/computer_plays_7s_and_8s_for_ever): such a run would
// otherwise never end, where a player would press Esc.
constexpr std::int64_t kWatchLimitMs = 10 * 60 * 1000;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// A code the game never draws: control codes other than the suit symbols and the up arrow.
bool IsForeignCode(std::uint8_t code) {
  if (code == 3 || code == 4 || code == 5 || code == 6 || code == 24) return false;
  return code < 32 || code == 127;
}

// Non-blank text in its own background colour cannot be read; the game never draws it.
bool IsInvisible(std::uint16_t cell) {
  const int code = cell & 0xFF;
  const int attribute = cell >> 8;
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  const bool blank = code == ' ' || code == 0 || code == 255;
  return !blank && (attribute & 128) == 0 && foreground == background;
}

std::string Where(int index) {
  return "row " + std::to_string(index / kColumns + 1) + " column " +
         std::to_string(index % kColumns + 1);
}

// Whether a cell breaks either rule, for every cell value at once: the check runs at every move
// start over 2000 cells.
const std::array<bool, 65536>& BadCells() {
  static const auto table = [] {
    std::array<bool, 65536> bad{};
    for (std::size_t cell = 0; cell < bad.size(); ++cell) {
      const auto value = static_cast<std::uint16_t>(cell);
      bad[cell] = IsForeignCode(static_cast<std::uint8_t>(value & 0xFF)) || IsInvisible(value);
    }
    return bad;
  }();
  return table;
}

// The row versions the last check saw: a row whose version has not moved since cannot have
// come to hold anything new, and most moves redraw a few rows only.
using CheckedRows = std::array<std::uint64_t, kRows>;

// It reads only the screen model's own cells and the table above, with indices that cannot leave
// them: the sanitizers' checks of its 4000 loads took a sixth of every run and could find nothing.
// Its edges are left out of coverage by fuzz/coverage_ignorelist.txt. Without `checked` it checks
// every row.
#if defined(__clang__)
__attribute__((no_sanitize("address", "undefined")))
#endif
void CheckScreen(const Screen& screen, CheckedRows* checked = nullptr) {
  if (screen.CursorRow() < 1 || screen.CursorRow() > kRows || screen.CursorColumn() < 1 ||
      screen.CursorColumn() > kColumns)
    Fail("cursor off the screen",
         std::to_string(screen.CursorRow()) + "," + std::to_string(screen.CursorColumn()));
  const bool* const bad = BadCells().data();
  const std::uint16_t* const cells = screen.Cells().data();
  for (int row = 1; row <= kRows; ++row) {
    if (checked != nullptr) {
      std::uint64_t& seen = (*checked)[static_cast<std::size_t>(row - 1)];
      if (seen == screen.RowVersion(row)) continue;
      seen = screen.RowVersion(row);
    }
    for (int i = (row - 1) * kColumns; i < row * kColumns; ++i) {
      const std::uint16_t cell = cells[i];
      if (!bad[cell]) continue;
      if (IsForeignCode(static_cast<std::uint8_t>(cell & 0xFF)))
        Fail("foreign character code", std::to_string(cell & 0xFF) + " at " + Where(i));
      Fail("invisible text", "attribute " + std::to_string(cell >> 8) + " at " + Where(i));
    }
  }
}

// The headless back end, with a tone log that is not looked at and would only grow.
class QuietBackend : public HeadlessBackend {
 public:
  void Tone(int, double) override {}
};

void RunProgram(const std::uint8_t* data, std::size_t size) {
  // Kept from run to run and restarted, so that its key queues' storage is not allocated anew.
  static QuietBackend backend;
  backend.Restart();
  backend.SetIdleLimitMs(kIdleLimitMs);
  const ProgramStart start = TypeProgramKeys(data, size, backend);
  Console con(backend);
  Game game(con, StartOptions{start.monochrome, start.seed});
  // At every move start: the round consistent, and the screen, with every picture the last
  // move drew left on it, holding only what the game draws.
  CheckedRows checked;
  checked.fill(~std::uint64_t{0});
  int key_waits = -1;
  std::int64_t asked_ms = 0;
  game.on_move_start = [&](const GameState& s) {
    const std::string error = RoundInvariantError(s);
    if (!error.empty()) Fail("round invariant broken", error);
    CheckScreen(con.screen(), &checked);
    if (backend.KeyWaits() != key_waits) {
      key_waits = backend.KeyWaits();
      asked_ms = backend.ElapsedMs();
    } else if (backend.ElapsedMs() - asked_ms > kWatchLimitMs) {
      throw ScriptExhausted();
    }
  };
  try {
    ProgramEntry(game);
  } catch (const ScriptExhausted&) {
  }
  CheckScreen(con.screen());
}

}  // namespace
}  // namespace torvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torvel::RunProgram(data, size);
  return 0;
}

// The program's one game: the record and the console it is played on, and what the command line
// asks of it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "console/console.h"
#include "console/screen.h"
#include "record/game_state.h"

namespace torvel {

// The record saves the screen in the console's own cell layout, so the copy is one assignment.
static_assert(std::is_same_v<SavedScreen, ScreenCells>);

// The computer's strength (--level): a beginner, the computer as it always played, a strong
// player.
enum class Level : std::uint8_t { kEasy, kNormal, kHard };

// What the command line asks of the display set-up.
struct StartOptions {
  bool monochrome = false;            // --mono or NO_COLOR
  std::optional<std::uint64_t> seed;  // --seed N: every deal of the run reproducible
  bool fast = false;                  // --fast: the computer's pauses and flashes at half length
  bool four_color = false;            // --four-color: each suit in a colour of its own
  Level level = Level::kNormal;       // --level
};

// How many places the table keeps notes of (what each last showed), and those notes: the stamp of
// each place's picture, 0 for nothing drawn yet. They describe the console's screen, so they live
// as long as the game on it; table/place_notes.h reads and writes them.
inline constexpr int kNotedPlaces = 32;
using PlaceStamps = std::array<std::uint64_t, kNotedPlaces>;

struct Game {
  explicit Game(Console& console, StartOptions options = {}) : con(console), opt(options) {}
  Console& con;
  StartOptions opt;
  GameState s;
  PlaceStamps place_stamps{};
  // Called by the match loop at the start of every move, so tests and the fuzzer can check the
  // round's invariants between moves; empty in the program.
  std::function<void(const GameState&)> on_move_start;
  // Told by the match loop when a round has a winner (true: the human) and when a match ends, by
  // Esc then J or by a signal that ends the program: how the shell keeps its statistics without
  // the layers below knowing of them. Empty unless the shell keeps them.
  std::function<void(bool human_won)> on_round_end;
  std::function<void()> on_match_end;
};

}  // namespace torvel

// The command line: what the player may ask of a run before the screen is taken over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/game.h"

namespace torvel {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kStats, kError };
  Action action = Action::kRun;
  bool mono = false;
  bool mute = false;
  bool no_mouse = false;         // leave the mouse to the terminal: no reports asked for
  bool terminal_colors = false;  // the terminal's own palette, not the PC's colours
  bool fast = false;             // the computer's pauses and flashes at half length
  bool four_color = false;       // each suit in a colour of its own
  bool no_stats = false;         // play without recording the statistics
  std::optional<std::uint64_t> seed;
  Level level = Level::kNormal;  // --level easy|normal|hard
  std::string error;             // one line naming the problem when action is kError
};

// Exit status of a run that stops at the command line: 0 for help and version, 2 for an error.
inline constexpr int kUsageErrorStatus = 2;

// Reads the arguments after the program name. Pure: prints nothing and touches nothing.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Whether the run shows no colours: --mono, or a non-empty NO_COLOR (`no_color` may be null).
bool WantsMonochrome(const CommandLine& line, const char* no_color);

// What the game takes from the command line, for every program that plays it (the terminal's
// and the page's), with `no_color` as WantsMonochrome reads it.
StartOptions GameOptions(const CommandLine& line, const char* no_color);

// The level's name as --level takes it, and as the statistics key their counts.
std::string_view LevelName(Level level);

std::string UsageText();
std::string VersionText();

}  // namespace torvel

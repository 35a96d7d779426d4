// The program: reads the command line, takes over the terminal, plays until choice 9, and gives
// the terminal back as it found it, also when a signal ends the run.
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "console/console.h"
#include "console/fatal.h"
#include "display/game.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/stats.h"
#include "shell/stats_file.h"
#include "terminal/terminal.h"

namespace {

// The locale the environment names for the category whose variable is `category`, as the C
// library finds it: LC_ALL first, then the category's own variable, then LANG.
std::string_view LocaleName(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0') return name;
  }
  return "C";
}

// Takes the locale of the environment for what the program reads of it: the character set,
// which decides between UTF-8 and the ASCII stand-ins, and the language of the system's error
// texts. Loading every category would read a dozen files before the first screen for nothing.
// A locale is taken whole or not at all, so when the environment names one locale for every
// category these two stand for all of them, and one that does not load leaves both in the C
// locale; an environment that mixes locales gets them all, as it always did.
void TakeLocale() {
  static constexpr std::array kOtherCategories = {
      "LC_NUMERIC", "LC_TIME",    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",      "LC_PAPER",
      "LC_NAME",    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
  const std::string_view ctype = LocaleName("LC_CTYPE");
  for (const char* category : kOtherCategories) {
    if (LocaleName(category) != ctype) {
      std::setlocale(LC_ALL, "");
      return;
    }
  }
  if (std::setlocale(LC_CTYPE, "") != nullptr && std::setlocale(LC_MESSAGES, "") == nullptr)
    std::setlocale(LC_CTYPE, "C");
}

// Plays the program on the terminal, with the tones on `tones`; returns the signal that ended
// it, or 0.
int Play(torvel::TerminalBackend& terminal, torvel::ToneSink& tones,
         const torvel::StartOptions& options, torvel::StatsKeeper* stats) {
  try {
    torvel::Console console(terminal, tones);
    torvel::Game game(console, options);
    if (stats != nullptr) torvel::KeepStatistics(game, *stats);
    torvel::ProgramEntry(game);
  } catch (const torvel::TerminalExit& exit) {
    return exit.signal_number;
  }
  return 0;
}

void PrintError(const std::string& message) {
  torvel::WriteError(message + "\n");
}

// Writes the text of --help or --version; a standard output that was closed, is full or fails
// is an error.
int PrintText(const std::string& text, bool stdout_was_closed) {
  if (!stdout_was_closed && std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
    return 0;
  const int error = stdout_was_closed ? EBADF : errno;
  PrintError("torvel: schrijven naar de standaarduitvoer is mislukt: " +
             std::string(std::strerror(error)));
  return 1;
}

// --stats: the table, or a line saying why there is none. Reads only: a damaged file is left
// for the next game to keep aside.
int PrintStats(const torvel::StatsFile& file, bool stdout_was_closed) {
  std::optional<std::string> text;
  std::string error;
  if (!file.Peek(text, error)) {
    PrintError("torvel: de statistieken zijn niet te lezen: " + error);
    return 1;
  }
  bool damaged = false;
  const std::string report = torvel::StatsReport(text, file.Where(), damaged);
  if (damaged) {
    PrintError(report);
    return 1;
  }
  return PrintText(report, stdout_was_closed);
}

torvel::StatsFile StatsFileOfTheUser() {
  return torvel::StatsFile(
      torvel::StatsDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a descriptor: a closed 0, 1 or 2 would be taken by the first one.
  const unsigned closed = torvel::OpenStandardDescriptors();
  torvel::KeepErrorOutput();
  TakeLocale();
  const auto line = torvel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case torvel::CommandLine::Action::kHelp:
      return PrintText(torvel::UsageText(), (closed & 2U) != 0);
    case torvel::CommandLine::Action::kVersion:
      return PrintText(torvel::VersionText(), (closed & 2U) != 0);
    case torvel::CommandLine::Action::kStats:
      return PrintStats(StatsFileOfTheUser(), (closed & 2U) != 0);
    case torvel::CommandLine::Action::kError:
      PrintError(line.error);
      return torvel::kUsageErrorStatus;
    case torvel::CommandLine::Action::kRun:
      break;
  }

  std::string error;
  torvel::TerminalOptions terminal_options;
  terminal_options.mouse = !line.no_mouse;
  terminal_options.terminal_palette = line.terminal_colors;
  auto terminal = torvel::TerminalBackend::Open(error, terminal_options);
  if (!terminal) {
    PrintError(error);
    return 1;
  }
  // Loads nothing yet: the console begins the sound once the first screen is out, and the sound
  // libraries load in the background with their diagnostics kept off the terminal.
  const auto tones = torvel::OpenAudio(line.mute);
  const torvel::StartOptions options = torvel::GameOptions(line, std::getenv("NO_COLOR"));

  torvel::StatsFile stats_file = StatsFileOfTheUser();
  torvel::StatsKeeper stats(stats_file, std::string(torvel::LevelName(options.level)),
                            torvel::StatsNow);
  auto print_notices = [&stats] {
    for (const std::string& notice : stats.Notices()) PrintError(notice);
  };

  int signal_number = 0;
  try {
    signal_number = Play(*terminal, *tones, options, line.no_stats ? nullptr : &stats);
  } catch (const std::exception& failure) {
    terminal->Restore();
    print_notices();
    tones->Leave();
    PrintError("torvel: interne fout: " + std::string(failure.what()));
    return 1;
  }
  // The terminal first: the player has it back while the sound ends, and that waits only for a
  // tone that still sounds.
  terminal->Restore();
  print_notices();
  tones->Leave();
  if (signal_number != 0) {
    // End by the signal itself, so the shell sees the run as interrupted.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return 128 + signal_number;
  }
  // The terminal is restored, the statistics are written and synced, and the sound is left: what
  // the destructors of main's objects would still do (free memory, take the signal handlers
  // down) the end of the process does anyway, so it ends here, before them.
  std::exit(0);
}

// The program: reads the command line, takes over the terminal, plays until choice 9, and gives
// the terminal back as it found it, also when a signal ends the run.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "console/console.h"
#include "record/game_state.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "terminal/terminal.h"

namespace {

// Plays the program on the terminal; returns the signal that ended it, or 0.
int Play(torvel::TerminalBackend& terminal, const torvel::StartOptions& options) {
  try {
    torvel::Console console(terminal);
    torvel::Game game(console, options);
    torvel::ProgramEntry(game);
  } catch (const torvel::TerminalExit& exit) {
    return exit.signal_number;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const auto line = torvel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case torvel::CommandLine::Action::kHelp:
      std::fputs(torvel::UsageText().c_str(), stdout);
      return 0;
    case torvel::CommandLine::Action::kVersion:
      std::fputs(torvel::VersionText().c_str(), stdout);
      return 0;
    case torvel::CommandLine::Action::kError:
      std::fprintf(stderr, "%s\n", line.error.c_str());
      return torvel::kUsageErrorStatus;
    case torvel::CommandLine::Action::kRun:
      break;
  }

  std::string error = torvel::TerminalBackend::CheckTerminal();
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Only starts a thread: the sound libraries load in the background once the first screen is
  // out, and keep their diagnostics off the terminal.
  const auto tones = torvel::OpenAudio(line.mute);
  auto terminal = torvel::TerminalBackend::Open(*tones, error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  torvel::StartOptions options;
  options.monochrome = torvel::WantsMonochrome(line, std::getenv("NO_COLOR"));
  options.seed = line.seed;

  int signal_number = 0;
  try {
    signal_number = Play(*terminal, options);
  } catch (const std::exception& failure) {
    terminal->Restore();
    std::fprintf(stderr, "torvel: interne fout: %s\n", failure.what());
    return 1;
  }
  terminal->Restore();
  if (signal_number != 0) {
    // End by the signal itself, so the shell sees the run as interrupted.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return 128 + signal_number;
  }
  return 0;
}

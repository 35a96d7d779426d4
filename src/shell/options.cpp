/*
 * Turns the program's arguments into a CommandLine, and that into the StartOptions a game begins
 * with. Arguments are read from left to right, and the first one that cannot be accepted ends the
 * reading with an error. Requests for help, version or statistics are merely noted on the way and
 * settled after the last argument. The small value parsers return nothing on bad input and leave
 * the wording of the message to the loop.
 */
#include "shell/options.h"

#include <charconv>
#include <limits>
#include <string>

#include "console/text.h"

namespace torvel {
namespace {

constexpr std::string_view kHint = " Zie 'torvel --help'.";

// Starts from a fresh CommandLine, so options read before the faulty argument are dropped. The
// hint begins with a space, so each message must end its own sentence first: "--seed vraagt een
// getal." is followed by " Zie 'torvel --help'."
CommandLine Error(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::kError;
  line.error = "torvel: " + std::move(message) + std::string(kHint);
  return line;
}

// An argument as the message shows it: control characters (an escape sequence typed or pasted
// into the command line) would reach the terminal as commands, so they show as '?', and a long
// one is cut as the terminal type is.
std::string Shown(std::string_view arg) {
  std::string shown = "'";
  shown += ShownInMessage(arg);
  shown += '\'';
  return shown;
}

// A whole number of 0 or more that fits the seed, written in decimal digits only.
std::optional<std::uint64_t> ParseSeed(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" yields 12 with ptr at the x
  // and is refused here; a number above the 64-bit maximum sets ec instead.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Level> ParseLevel(std::string_view text) {
  if (text == "easy") return Level::kEasy;
  if (text == "normal") return Level::kNormal;
  if (text == "hard") return Level::kHard;
  return std::nullopt;
}

// Separates a number that is too large from text that is no number, which ParseSeed refuses alike.
// Empty text counts as no number.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // Kept apart from line.action, so that the order of these options on the command line does not
  // matter.
  bool help = false;
  bool version = false;
  bool stats = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--mono") {
      line.mono = true;
    } else if (arg == "--mute") {
      line.mute = true;
    } else if (arg == "--no-mouse") {
      line.no_mouse = true;
    } else if (arg == "--terminal-colors") {
      line.terminal_colors = true;
    } else if (arg == "--fast") {
      line.fast = true;
    } else if (arg == "--four-color") {
      line.four_color = true;
    } else if (arg == "--stats") {
      stats = true;
    } else if (arg == "--no-stats") {
      line.no_stats = true;
    } else if (arg == "--seed" || arg.starts_with("--seed=")) {
      std::string value;
      if (arg == "--seed") {
        if (i + 1 == args.size()) return Error("--seed vraagt een getal.");
        // Takes the next argument whatever it looks like, and steps past it so the loop does not
        // read it again: "--seed --mute" tries "--mute" as the number and fails.
        value = args[++i];
      } else {
        // 7 is the length of "--seed=": "--seed=42" leaves "42", and a bare "--seed=" leaves empty
        // text, which is refused below.
        value = arg.substr(7);
      }
      // A repeated --seed replaces the earlier one, but each value must be valid when it is read.
      line.seed = ParseSeed(value);
      // 18446744073709551616, one above the maximum, is all digits and gets this message; "-1"
      // falls through to the next one.
      if (!line.seed && AllDigits(value)) {
        return Error("het getal " + Shown(value) + " voor --seed is te groot (hoogstens " +
                     std::to_string(std::numeric_limits<std::uint64_t>::max()) + ").");
      }
      if (!line.seed) {
        return Error("--seed vraagt een geheel getal van 0 of meer, niet " + Shown(value) + ".");
      }
    } else if (arg == "--level" || arg.starts_with("--level=")) {
      std::string value;
      if (arg == "--level") {
        if (i + 1 == args.size()) return Error("--level vraagt easy, normal of hard.");
        value = args[++i];
      } else {
        // 8 is the length of "--level=".
        value = arg.substr(8);
      }
      const auto level = ParseLevel(value);
      if (!level) {
        return Error("--level vraagt easy, normal of hard, niet " + Shown(value) + ".");
      }
      line.level = *level;
    } else if (arg.starts_with("-")) {
      // Switches match as whole words, so "--mute=1" and a lone "-" end up here too.
      return Error("onbekende optie " + Shown(arg) + ".");
    } else {
      return Error("onverwacht argument " + Shown(arg) + ".");
    }
  }
  // Help wins over version, and version over statistics. An error has already returned by now, so
  // "--help --foo" reports the unknown option instead of showing the help.
  if (help) {
    line.action = CommandLine::Action::kHelp;
  } else if (version) {
    line.action = CommandLine::Action::kVersion;
  } else if (stats) {
    line.action = CommandLine::Action::kStats;
  }
  return line;
}

// The names must stay equal to those ParseLevel accepts. They also key the statistics, so renaming
// one would part a level from the counts already stored under its old name.
std::string_view LevelName(Level level) {
  switch (level) {
    case Level::kEasy:
      return "easy";
    case Level::kHard:
      return "hard";
    case Level::kNormal:
      // Leaves the switch for the shared return, so a value outside the three levels gets a name
      // as well.
      break;
  }
  return "normal";
}

bool WantsMonochrome(const CommandLine& line, const char* no_color) {
  // The null test must come first, as an unset variable arrives as a null pointer. The content
  // does not matter: NO_COLOR=0 turns the colours off too.
  return line.mono || (no_color != nullptr && no_color[0] != '\0');
}

// Copies what the game itself needs; main reads mute, no_mouse, terminal_colors and no_stats
// straight from the line. Without --seed the seed stays empty, which differs from a seed of 0.
StartOptions GameOptions(const CommandLine& line, const char* no_color) {
  StartOptions options;
  options.monochrome = WantsMonochrome(line, no_color);
  options.seed = line.seed;
  options.fast = line.fast;
  options.four_color = line.four_color;
  options.level = line.level;
  return options;
}

// Repeats by hand what the parser accepts and the defaults CommandLine sets, such as normal for
// --level, so a change to either has to be made here as well.
std::string UsageText() {
  return "Gebruik: torvel [OPTIE]...\n"
         "Torvel: het kaartspel voor één speler tegen de computer, op een tekstscherm van\n"
         "80x25 tekens.\n"
         "\n"
         "Opties:\n"
         "  --mono      zonder kleuren spelen, in de grijstinten van een zwart-witscherm\n"
         "              (ook als de omgevingsvariabele NO_COLOR niet leeg is)\n"
         "  --seed N    het schudden laten beginnen bij het gehele getal N (0 of meer):\n"
         "              met dezelfde zetten komen dan dezelfde rondes terug, want de\n"
         "              computer kiest uit hetzelfde toeval\n"
         "  --level L   hoe sterk de computer speelt: easy (een beginner: een willekeurige\n"
         "              kaart die mag), normal (de computer zoals altijd; de standaard) of\n"
         "              hard (een sterke speler die alleen gebruikt wat hij kan zien)\n"
         "  --mute      zonder geluid spelen\n"
         "  --no-mouse  de muis aan de terminal laten: het spel vraagt geen muisklikken\n"
         "              en de muis selecteert tekst zoals altijd\n"
         "  --terminal-colors\n"
         "              de 16 kleuren van de terminal zelf gebruiken, ook waar die de\n"
         "              kleuren van de PC kan tonen (256 kleuren of COLORTERM=truecolor)\n"
         "  --fast      de computer sneller laten spelen: zijn pauzes en het knipperen\n"
         "              van de kaarten die hij legt of pakt duren half zo lang\n"
         "  --four-color\n"
         "              elke kleur kaarten in een eigen kleur: schoppen wit, harten\n"
         "              rood, ruiten blauw, klaveren cyaan, ook bij kleurenblindheid\n"
         "              uit elkaar te houden; zonder kleuren (--mono) geen effect\n"
         "  --stats     de statistieken tonen (gewonnen en verloren rondes, partijen,\n"
         "              de langste reeks gewonnen rondes) en stoppen\n"
         "  --no-stats  spelen zonder de statistieken bij te houden\n"
         "  -h, --help  deze hulp tonen en stoppen\n"
         "  --version   het versienummer tonen en stoppen\n"
         "\n"
         "Toetsen: pijltjes links en rechts kiezen een kaart, Enter legt haar, de\n"
         "spatiebalk pakt, koopt of past, Esc breekt de partij af; PgUp en PgDn\n"
         "bladeren door de instructies. Ctrl-C stopt het programma direct, Ctrl-Z zet\n"
         "het even stil.\n"
         "\n"
         "Muis: een klik op een kaart legt haar, een klik op de pot werkt als de\n"
         "spatiebalk, een klik op een regel van het menu kiest die; het wieltje werkt\n"
         "als de pijltjes of als PgUp en PgDn. Zolang het spel de muis leest,\n"
         "selecteert Shift+slepen in de meeste terminals tekst.\n"
         "\n"
         "Het scherm moet minstens 80x24 tekens groot zijn. De statistieken staan in\n"
         "$XDG_STATE_HOME/torvel/stats, of anders in ~/.local/state/torvel/stats.\n";
}

std::string VersionText() {
  // Beginning with a std::string makes each + join text; two bare literals cannot be added.
  return std::string("torvel ") + TORVEL_VERSION + "\n";
}

}  // namespace torvel

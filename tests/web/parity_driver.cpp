// The native side of the page's parity test: the whole program on the headless console with a
// seed and a script of keys, each pressed at the program's next key wait, as the browser test
// presses them on the page. Prints, as JSON, the keys pressed and the screen at the first key
// wait after the script, with each character as the terminal program shows it, and every tone
// queued on the way.
//
// Usage: parity_driver SEED KEY...; a KEY is a name (Enter, Esc, Space, Left, Right, PgUp, PgDn),
// one character, click:ROW,COLUMN, wheelup:ROW,COLUMN or wheeldown:ROW,COLUMN, or "round": from
// there the player lays the first card that may be laid (else the space bar, Enter in the suit
// window) until a round has been won.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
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

struct ScriptDone {};

const std::map<std::string, Key, std::less<>>& Names() {
  static const std::map<std::string, Key, std::less<>> names = {
      {"Enter", kKeyEnter}, {"Esc", kKeyEsc},   {"Space", kKeySpace}, {"Left", kKeyLeft},
      {"Right", kKeyRight}, {"PgUp", kKeyPgUp}, {"PgDn", kKeyPgDn}};
  return names;
}

Key KeyOf(const std::string& token) {
  if (const auto it = Names().find(token); it != Names().end()) return it->second;
  for (const auto& [prefix, kind] : {std::pair{std::string("click:"), MouseKind::kLeftPress},
                                     std::pair{std::string("wheelup:"), MouseKind::kWheelUp},
                                     std::pair{std::string("wheeldown:"), MouseKind::kWheelDown}}) {
    if (token.starts_with(prefix)) {
      const std::string at = token.substr(prefix.size());
      const auto comma = at.find(',');
      return Key::Mouse(
          {kind, std::atoi(at.substr(0, comma).c_str()), std::atoi(at.substr(comma + 1).c_str())});
    }
  }
  if (token.size() == 1) return Key::Char(static_cast<std::uint8_t>(token[0]));
  std::fprintf(stderr, "parity_driver: unknown key %s\n", token.c_str());
  std::exit(2);
}

std::string TokenOf(const Key& key) {
  for (const auto& [name, value] : Names()) {
    if (value == key) return name;
  }
  return std::string(1, static_cast<char>(key.code));
}

bool RowHas(const Console& con, int row, std::string_view text) {
  std::string codes;
  for (int column = 1; column <= kColumns; ++column)
    codes += static_cast<char>(con.CharAt(row, column));
  return codes.find(text) != std::string::npos;
}

class ScriptedKeys : public HeadlessBackend {
 public:
  std::deque<std::string> script;
  std::vector<std::string> pressed;
  const Game* game = nullptr;

  ScriptedKeys() {
    player = [this] {
      const std::string token = Next();
      if (token.empty()) throw ScriptDone{};
      pressed.push_back(token);
      return KeyOf(token);
    };
  }

 private:
  std::string Next() {
    if (playing_round_) {
      if (RowHas(game->con, 7, "Winnaar") || RowHas(game->con, 19, "Winnaar")) {
        playing_round_ = false;
      } else if (RowHas(game->con, 23, "Kies een nieuwe kleur")) {
        return "Enter";
      } else if (RowHas(game->con, 23, "Kies een kaart")) {
        return TokenOf(testing::FirstLegalCardKey(game->s));
      } else {
        return "Space";  // a round's prompt to take or buy that is not the move's
      }
    }
    if (script.empty()) return {};
    std::string token = script.front();
    script.pop_front();
    if (token == "round") {
      playing_round_ = true;
      return Next();
    }
    return token;
  }

  bool playing_round_ = false;
};

// A tone's length as JSON writes it, whole numbers without a fraction.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace
}  // namespace torvel

int main(int argc, char** argv) {
  using namespace torvel;
  if (argc < 2) {
    std::fprintf(stderr, "usage: parity_driver SEED KEY...\n");
    return 2;
  }
  ScriptedKeys keys;
  for (int i = 2; i < argc; ++i) keys.script.emplace_back(argv[i]);
  Console con(keys);
  StartOptions options;
  options.seed = std::strtoull(argv[1], nullptr, 10);
  Game game(con, options);
  keys.game = &game;
  try {
    ProgramEntry(game);
  } catch (const ScriptDone&) {
  }
  std::string out = "{\"keys\": [";
  for (std::size_t i = 0; i < keys.pressed.size(); ++i) {
    if (i > 0) out += ", ";
    out += Json(keys.pressed[i]);
  }
  out += "],\n \"rows\": [";
  for (int row = 1; row <= kRows; ++row) {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
      const std::uint8_t code = con.CharAt(row, column);
      text += EncodeUtf8(code == 255 ? U' ' : Cp437ToUnicode(code));
    }
    if (row > 1) out += ",\n  ";
    out += Json(text);
  }
  out += "],\n \"attributes\": [";
  for (int row = 1; row <= kRows; ++row) {
    out += row > 1 ? ",\n  [" : "[";
    for (int column = 1; column <= kColumns; ++column) {
      if (column > 1) out += ",";
      out += std::to_string(con.AttrAt(row, column));
    }
    out += "]";
  }
  out += "],\n \"tones\": [";
  for (std::size_t i = 0; i < keys.Tones().size(); ++i) {
    const auto& tone = keys.Tones()[i];
    out += i > 0 ? ", [" : "[";
    out += std::to_string(tone.hz);
    out += ", ";
    out += Number(tone.ticks);
    out += "]";
  }
  out += "]}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

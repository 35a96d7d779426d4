// A player of whole rounds on the headless console, for the statistics' tests and their driver:
// the first card that may be laid, else the space bar; Enter in the suit window and after a
// round. Once `rounds` rounds have a winner he ends the match by Esc and J and then the program
// by 9, or, when told to walk away, stops pressing keys (the headless console then ends the run
// by ScriptExhausted, as a signal ends the program in the middle of a match).
#pragma once

#include <string>

#include "console/headless.h"
#include "console/keys.h"
#include "display/game.h"
#include "support/first_legal.h"

namespace torvel::testing {

class RoundPlayer : public HeadlessBackend {
 public:
  // `rounds` 0: plays on for ever.
  explicit RoundPlayer(long rounds, bool walk_away = false)
      : rounds_(rounds), walk_away_(walk_away) {
    player = [this] { return NextKey(); };
  }
  void Attach(const Game& game) { game_ = &game; }
  // Counts a round that has a winner; the game's on_round_end calls it.
  void RoundEnded() { ++ended_; }

 private:
  bool RowHas(int row, const char* text) const {
    std::string codes;
    for (int column = 1; column <= kColumns; ++column)
      codes += static_cast<char>(game_->con.CharAt(row, column));
    return codes.find(text) != std::string::npos;
  }
  Key NextKey() {
    const bool done = rounds_ > 0 && ended_ >= rounds_;
    if (done && walk_away_) return kNoKey;
    if (RowHas(23, "Kies een kaart")) return FirstLegalCardKey(game_->s);
    if (RowHas(13, "Spel afbreken?")) return Key::Char(done ? 'J' : 'N');
    if (RowHas(20, "Kies een mogelijkheid")) return Key::Char(done ? '9' : '1');
    if (RowHas(23, "Kies een nieuwe kleur")) return kKeyEnter;
    if (RowHas(7, "Winnaar") || RowHas(19, "Winnaar")) return done ? kKeyEsc : kKeyEnter;
    return kNoKey;
  }

  const Game* game_ = nullptr;
  long rounds_;
  bool walk_away_;
  long ended_ = 0;
};

}  // namespace torvel::testing

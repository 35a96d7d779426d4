// A click or a wheel step does exactly what the key it stands for does: the same record, the
// same screen and the same tones, on every screen; where it stands for nothing it does nothing,
// not even a click.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "shell/menu.h"
#include "support/engine_fixture.h"
#include "support/screen_diff.h"

namespace torvel::testing {
namespace {

using Keys = std::vector<Key>;

// The whole program from its start: `keys` typed one per key wait, each the moment the program
// waits, until they run out and the program has waited a while for more.
struct Outcome {
  GameState record;
  std::array<std::uint16_t, kCells> screen;
  std::vector<std::tuple<int, int, std::int64_t>> tones;
};

Outcome RunProgram(const std::optional<StackedDeal>& deal, const Keys& keys) {
  HeadlessBackend backend;
  backend.SetIdleLimitMs(2000);
  for (const auto& key : keys) backend.TypeWhenWaiting(key);
  Console con(backend);
  Game game(con, StartOptions{false, 7});
  bool stack = deal.has_value();
  game.on_move_start = [&](const GameState&) {
    if (stack) ApplyDeal(game.s, *deal);
    stack = false;
  };
  try {
    ProgramEntry(game);
  } catch (const ScriptExhausted&) {
  }
  Outcome out{game.s, con.screen().Cells(), {}};
  for (const auto& t : backend.Tones()) out.tones.emplace_back(t.hz, t.ticks, t.at_ms);
  return out;
}

Keys Concat(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Keys Times(int n, const Key& key) {
  return Keys(static_cast<std::size_t>(n), key);
}

MouseEvent At(int row, int column) {
  return {MouseKind::kLeftPress, row, column};
}
const MouseEvent kWheelUp{MouseKind::kWheelUp, 12, 40};
const MouseEvent kWheelDown{MouseKind::kWheelDown, 12, 40};

StackedDeal Deal(std::vector<Card> human, int pot_size = -1, int penalty = 0) {
  StackedDeal d;
  d.human = std::move(human);
  d.open = Heart(kRank9);
  d.pot_size = pot_size;
  d.penalty = penalty;
  return d;
}

std::vector<Card> Hearts(int n) {
  std::vector<Card> cards;
  for (int r = 13; cards.size() < static_cast<std::size_t>(n); --r) cards.push_back(Heart(r));
  return cards;
}

TEST(Mouse, AClickDoesWhatItsKeyDoesAndNothingElseDoesAnything) {
  struct Row {
    const char* what;
    std::optional<StackedDeal> deal;
    Keys before;  // from the program's start to the screen clicked on
    MouseEvent event;
    Keys keys;  // what the event stands for; none: it does nothing at all
  };
  const auto legal = Deal({Heart(3), Heart(4)});    // both may be laid on the 9 of hearts
  const auto refused = Deal({Spade(3), Spade(4)});  // neither may
  const auto twelve = Deal(Hearts(12));
  const auto penalty = Deal({Heart(3), Spade(4)}, -1, 2);
  const auto empty_pot = Deal({Spade(3), Spade(4)}, 0);
  const auto jacks = Deal({Club(kRankJack), Spade(kRankJack)});
  const auto last = Deal({Heart(3)});
  const Keys menu = {};
  const Keys pages = {Key::Char('2')};
  const Keys turn = {Key::Char('1')};
  const Keys suits = {Key::Char('1'), kKeyEnter};
  const Keys confirm = {Key::Char('1'), kKeyEsc};
  const Keys round_end = {Key::Char('1'), kKeyEnter};
  const std::vector<Row> rows = {
      // The main menu: a choice's whole line inside the frame is its digit.
      {"menu: first letter of 1. Torvel spelen", {}, menu, At(15, 31), {Key::Char('1')}},
      {"menu: last letter of 1. Torvel spelen", {}, menu, At(15, 46), {Key::Char('1')}},
      {"menu: 2. Instrukties", {}, menu, At(16, 44), {Key::Char('2')}},
      {"menu: 9. Einde programma", {}, menu, At(17, 48), {Key::Char('9')}},
      {"menu: beside a choice", {}, menu, At(15, 47), {Key::Char('1')}},
      {"menu: before a choice", {}, menu, At(16, 30), {Key::Char('2')}},
      {"menu: a choice's line at the frame's left edge", {}, menu, At(16, 5), {Key::Char('2')}},
      {"menu: a choice's line at the frame's right edge", {}, menu, At(17, 75), {Key::Char('9')}},
      {"menu: the frame beside a choice", {}, menu, At(15, 4), {}},
      {"menu: the frame's right side", {}, menu, At(17, 76), {}},
      {"menu: between two choices' lines", {}, menu, At(18, 40), {}},
      {"menu: Kies een mogelijkheid", {}, menu, At(20, 35), {}},
      {"menu: the title", {}, menu, At(5, 40), {}},
      {"menu: the wheel", {}, menu, kWheelDown, {}},
      // The instructions: anywhere is PgDn, the wheel turns both ways.
      {"page 1: a click on the text", {}, pages, At(7, 10), {kKeyPgDn}},
      {"page 1: a click on the frame", {}, pages, At(1, 1), {kKeyPgDn}},
      {"page 1: wheel down", {}, pages, kWheelDown, {kKeyPgDn}},
      {"page 1: wheel up, refused", {}, pages, kWheelUp, {kKeyPgUp}},
      {"page 2: wheel up", {}, Concat(pages, {kKeyPgDn}), kWheelUp, {kKeyPgUp}},
      {"page 7: a click, refused", {}, Concat(pages, Times(6, kKeyPgDn)), At(10, 10), {kKeyPgDn}},
      // The human's turn.
      {"turn: a legal card", legal, turn, At(17, 5), {kKeyEnter}},
      {"turn: the corner of the second legal card",
       legal,
       turn,
       At(21, 19),
       {kKeyRight, kKeyEnter}},
      {"turn: a card that may not be laid", refused, turn, At(19, 8), {kKeyEnter}},
      {"turn: the second such card", refused, turn, At(17, 13), {kKeyRight, kKeyEnter}},
      {"turn: an empty slot", refused, turn, At(19, 21), {}},
      {"turn: between two cards", refused, turn, At(19, 12), {}},
      {"turn: > from slot 1", twelve, turn, At(19, 77), Times(9, kKeyRight)},
      {"turn: > at slot 9", twelve, Concat(turn, Times(8, kKeyRight)), At(19, 77), {kKeyRight}},
      {"turn: < from slot 9", twelve, Concat(turn, Times(9, kKeyRight)), At(19, 3),
       Times(9, kKeyLeft)},
      {"turn: < while the row is not scrolled", twelve, turn, At(19, 3), {}},
      {"turn: the ninth card's top left", twelve, turn, At(17, 69),
       Concat(Times(8, kKeyRight), {kKeyEnter})},
      {"turn: the ninth card's bottom right", twelve, turn, At(21, 75),
       Concat(Times(8, kKeyRight), {kKeyEnter})},
      {"turn: the eighth card's right edge", twelve, turn, At(19, 67),
       Concat(Times(7, kKeyRight), {kKeyEnter})},
      {"turn: > where none stands", legal, turn, At(19, 77), {}},
      {"turn: the pot buys", legal, turn, At(11, 42), {kKeySpace}},
      {"turn: the pot's far corner", legal, turn, At(15, 48), {kKeySpace}},
      {"turn: first letter of the prompt", legal, turn, At(23, 20), {kKeySpace}},
      {"turn: last cell of the prompt", legal, turn, At(23, 60), {kKeySpace}},
      {"turn: the edge beside the prompt", legal, turn, At(23, 19), {}},
      {"turn: the penalty prompt takes the cards", penalty, turn, At(23, 18), {kKeySpace}},
      {"turn: the pass prompt passes", empty_pot, turn, At(23, 16), {kKeySpace}},
      {"turn: no pot, bare table", empty_pot, turn, At(11, 42), {}},
      {"turn: wheel down", legal, turn, kWheelDown, {kKeyRight}},
      {"turn: wheel up at slot 1, refused", legal, turn, kWheelUp, {kKeyLeft}},
      {"turn: the open card", legal, turn, At(13, 35), {}},
      {"turn: the computer's cards", legal, turn, At(5, 5), {}},
      {"turn: the status bar", legal, turn, At(25, 10), {}},
      // The suit window: a symbol is that suit.
      {"suit window: the diamond", jacks, suits, At(13, 18), {kKeyEnter}},
      {"suit window: the heart", jacks, suits, At(13, 24), {kKeyRight, kKeyRight, kKeyEnter}},
      {"suit window: the spade", jacks, suits, At(13, 27),
       Concat(Times(3, kKeyRight), {kKeyEnter})},
      {"suit window: between symbols", jacks, suits, At(13, 19), {}},
      {"suit window: the frame", jacks, suits, At(12, 16), {}},
      {"suit window: the wheel", jacks, suits, kWheelDown, {}},
      // The confirmation: the J and the N of (J/N).
      {"confirmation: J", legal, confirm, At(13, 47), {Key::Char('J')}},
      {"confirmation: N", legal, confirm, At(13, 49), {Key::Char('N')}},
      {"confirmation: the slash", legal, confirm, At(13, 48), {}},
      {"confirmation: the question", legal, confirm, At(13, 35), {}},
      {"confirmation: the wheel", legal, confirm, kWheelUp, {}},
      // After a round: a click anywhere is a key, the wheel is not.
      {"round end: a click", last, round_end, At(1, 1), {kKeySpace}},
      {"round end: a click on the message", last, round_end, At(19, 30), {kKeySpace}},
      {"round end: the wheel", last, round_end, kWheelDown, {}},
  };
  for (const Row& row : rows) {
    const Outcome by_key = RunProgram(row.deal, Concat(row.before, row.keys));
    const Outcome by_mouse = RunProgram(row.deal, Concat(row.before, {Key::Mouse(row.event)}));
    EXPECT_TRUE(by_key.record == by_mouse.record) << row.what;
    EXPECT_TRUE(SameScreen(by_key.screen, by_mouse.screen)) << row.what;
    EXPECT_EQ(by_key.tones, by_mouse.tones) << row.what;
    if (row.keys.empty()) continue;
    // The keys themselves do something here, a refusal's click at least, so the row shows that
    // the click does it too.
    const Outcome idle = RunProgram(row.deal, row.before);
    EXPECT_FALSE(idle.record == by_key.record && idle.screen == by_key.screen &&
                 idle.tones == by_key.tones)
        << row.what << ": the keys change nothing";
  }
}

}  // namespace
}  // namespace torvel::testing

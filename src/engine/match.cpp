#include "engine/match.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "confirm/confirm.h"
#include "console/cp437.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/text.h"
#include "deal/deal.h"
#include "display/display.h"
#include "human/human_turn.h"
#include "opponent/computer.h"
#include "opponent/strategy.h"
#include "record/cards.h"
#include "table/game_screen.h"
#include "table/geometry.h"
#include "table/hands.h"

namespace torvel {

namespace {

// The values that live for the whole match but belong to no one else.
struct MatchLocals {
  double blink_time = 0;  // when the selected card was last drawn plain; never reset
  int round_over = 0;
  std::unique_ptr<Strategy> level;  // the computer's, for the whole match
};

// The table before a step of the human's move, as both sides see it.
TableEvent TableBefore(const GameState& s) {
  TableEvent e;
  e.player = HUMAN;
  e.open_before = {s.OpenSuit, s.OpenRank};
  e.active_before = s.ActiveSuit;
  e.penalty_before = s.PenaltyCount;
  e.count = s.HandCount(HUMAN);
  e.pot_before = PotCount(s);
  return e;
}

// What the computer saw of one step of the human's move: a card laid, cards taken, a pass, or
// nothing (the row scrolled).
void ObserveHumanStep(Game& g, Strategy& level, TableEvent e, HumanStep step) {
  const auto& s = g.s;
  const int held_before = e.count;
  if (s.HandCount(HUMAN) > held_before) {
    e.kind = TableEvent::Kind::kTook;
    e.count = s.HandCount(HUMAN) - held_before;
  } else if (s.HandCount(HUMAN) < held_before) {
    e.kind = TableEvent::Kind::kLaid;
    e.card = {s.OpenSuit, s.OpenRank};
    e.covered = e.open_before;
  } else if (step == HumanStep::kComplete) {
    e.kind = TableEvent::Kind::kPassed;
  } else {
    return;
  }
  level.Observe(e);
}

bool HandEmpty(const GameState& s) {
  return s.HandCount(COMPUTER) == 0 || s.HandCount(HUMAN) == 0;
}

// One move of the player whose turn it is, from its refresh on; false when the match ends.
bool PlayMove(Game& g, MatchLocals& m) {
  auto& s = g.s;
  for (;;) {
    SortHands(g.s);
    DrawHands(g);
    if (s.PotSuit(1) == 0) s.SpaceAction = kPass;
    if (HandEmpty(s)) {
      m.round_over = 1;
      return true;
    }
    s.ExtraTurn = 0;
    if (s.Turn == COMPUTER) {
      ComputerTurn(g, *m.level);
      if (s.AbortFlag == 1) return false;
      DrainKeys(g);
      return s.AbortFlag != 1;
    }
    const TableEvent before = TableBefore(s);
    const HumanStep step = HumanTurn(g, m.blink_time);
    if (step != HumanStep::kAbort) ObserveHumanStep(g, *m.level, before, step);
    if (step == HumanStep::kAbort) return false;
    if (step == HumanStep::kComplete) return true;
  }
}

// Pauses, clears the table, deals and sets up the first move; false when the match ends.
bool StartRound(Game& g, MatchLocals& m) {
  auto& s = g.s;
  g.con.Pause(0.5);
  ClearTable(g);
  DrainKeys(g);
  if (s.AbortFlag == 1) return false;
  g.con.Pause(0.5);
  ShuffleAndDeal(g);
  m.round_over = 0;
  if (s.AbortFlag == 1) return false;
  s.ScrollOffset = 1;
  s.CursorSlot = 1;
  s.Turn = static_cast<Int>(s.NextStarter);
  TableEvent deal;
  deal.kind = TableEvent::Kind::kDeal;
  m.level->Observe(deal);
  return true;
}

// Moves until a hand is empty; false when the match ends.
bool PlayMoves(Game& g, MatchLocals& m) {
  auto& s = g.s;
  for (;;) {
    if (g.on_move_start) g.on_move_start(s);
    s.SpaceAction = s.PenaltyCount > 0 ? kTakePenalty : kBuy;
    if (!PlayMove(g, m)) return false;
    if (m.round_over == 1) return true;
    if (s.ExtraTurn != 1) s.Turn = static_cast<Int>(s.Turn == COMPUTER ? HUMAN : COMPUTER);
  }
}

// Blanks the winner's row of cards, shows the message and counts the point.
void AnnounceWinner(Game& g) {
  auto& s = g.s;
  const bool human_won = s.HandCount(HUMAN) == 0;
  const int first_row = HandRow(human_won ? HUMAN : COMPUTER);
  for (int row = first_row; row < first_row + kCardRows; ++row) ClearTableRow(g, row);
  // The winner's colour: white on black on a monochrome adapter, otherwise scheme 4.
  SetSchemeOrWhite(g, 4);
  // The messages are plain ASCII, the same in CP437.
  if (human_won) {
    PrintCodesAt(g, 19, 19, " Winnaar: Speler....... (druk op een toets) ");
    s.NextStarter = COMPUTER;
    ++s.HumanScore;
  } else {
    PrintCodesAt(g, 7, 18, " Winnaar: Computer....... (druk op een toets) ");
    s.NextStarter = HUMAN;
    ++s.ComputerScore;
  }
}

// The computer's score ends at the screen's last column, nine digits on: a larger count shows
// as the largest those hold rather than run off the screen.
constexpr std::int64_t kLargestShownScore = 999'999'999;

std::string ScoreText(std::int64_t score) {
  return FormatNumber(std::min(score, kLargestShownScore), 4);
}

void PrintScores(Game& g) {
  auto& s = g.s;
  SetScheme(g, IsMonochrome(g) ? 4 : 1);
  PrintAt(g, 25, 7, s.ScoreLabel(1) + " :" + ScoreText(s.HumanScore));
  PrintAt(g, 25, 62, s.ScoreLabel(2) + " :" + ScoreText(s.ComputerScore));
}

// After a round a click anywhere is a key too; the wheel is not.
MouseAction RoundEndMouse(const MouseEvent& event) {
  static const MouseTarget kAnywhere[] = {{{1, 1, kRows, kColumns}, {kKeySpace}}};
  return ActionForMouse(event, kAnywhere);
}

// Any key ends the wait, also an Esc whose confirmation was refused.
void WaitForAnyKey(Game& g) {
  const Key key = WaitForKey(
      g, [](const Key&) { return true; }, RoundEndMouse);
  if (key == kKeyEsc) ConfirmAbort(g);
}

// Tones, the winner's message and the new score, then a key; false when the match ends.
bool EndRound(Game& g) {
  if (g.on_round_end) g.on_round_end(g.s.HandCount(HUMAN) == 0);
  g.con.Pause(1);
  for (const int hz : {500, 800, 500, 800, 500}) g.con.Tone(hz, 2);
  SetScheme(g, 2);
  static constexpr Cp437Row<kPenaltyBoxWidth> kBlankBox{" ", " ", " "};
  PrintCodesAt(g, kPenaltyBoxRow, kPenaltyBoxColumn, kBlankBox.view());
  AnnounceWinner(g);
  PrintScores(g);
  g.con.FlushKeys();
  WaitForAnyKey(g);
  return g.s.AbortFlag != 1;
}

// Tells on_match_end when the match ends, however it ends: also when a signal's exit unwinds it.
class MatchEndReport {
 public:
  explicit MatchEndReport(Game& g) : g_(g) {}
  MatchEndReport(const MatchEndReport&) = delete;
  MatchEndReport& operator=(const MatchEndReport&) = delete;
  ~MatchEndReport() {
    if (g_.on_match_end) g_.on_match_end();
  }

 private:
  Game& g_;
};

}  // namespace

void PlayMatch(Game& g) {
  auto& s = g.s;
  MatchEndReport report(g);
  MatchLocals m;
  // Without a seed the level's own generator starts from the clock, as the shared one did.
  m.level = MakeStrategy(g.opt.level,
                         g.opt.seed ? *g.opt.seed : static_cast<std::uint64_t>(g.con.Ticks()));
  s.HumanScore = 0;
  s.ComputerScore = 0;
  s.NextStarter = HUMAN;
  DrawGameScreen(g);
  for (;;) {
    if (!StartRound(g, m)) return;
    if (!PlayMoves(g, m)) return;
    if (!EndRound(g)) return;
  }
}

}  // namespace torvel

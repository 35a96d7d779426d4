#include "engine/match.h"

#include <cmath>
#include <string>
#include <string_view>

#include "cards/cards.h"
#include "cards/deal.h"
#include "cards/pot.h"
#include "console/keys.h"
#include "console/text.h"
#include "engine/play_card.h"
#include "engine/rules.h"
#include "opponent/computer.h"
#include "popup/popup.h"
#include "shell/display.h"
#include "table/card_art.h"
#include "table/game_screen.h"
#include "table/hands.h"
#include "table/pass_bar.h"

namespace torvel {

namespace {

// What the space bar does in the human's move.
enum SpaceActions : Int { kTakePenalty = 1, kBuy = 2, kPass = 3, kPassed = 4 };

// Where one key of the human's move leads: another pass of his input, the end of his move,
// back to the refresh (the row or the hand changed), or out of the match.
enum class HumanStep { kAgain, kComplete, kRefresh, kAbort };

// The values that live for the whole match but belong to no one else.
struct MatchLocals {
  double blink_time = 0;  // when the selected card was last drawn plain; never reset
  int round_over = 0;
};

void PrintAt(Game& g, int row, int column, std::string_view text) {
  g.con.Locate(row, column);
  g.con.HideCursor();
  g.con.Print(text);
}

int SelectedPosition(const GameState& s) {
  return s.ScrollOffset + s.CursorSlot - 1;
}

void LocateSelected(Game& g) {
  g.con.Locate(17, 8 * g.s.CursorSlot - 3);
  g.con.HideCursor();
}

void DrawSelectedFace(Game& g) {
  LocateSelected(g);
  const int i = SelectedPosition(g.s);
  DrawCardFace(g, g.s.HandSuit(HUMAN, i), g.s.HandRank(HUMAN, i));
}

std::string_view PromptFor(int space_action) {
  switch (space_action) {
    case kTakePenalty:
      return " Kies een kaart ([Spatie] = Kaarten pakken) ";
    case kBuy:
      return " Kies een kaart ([Spatie] = Kaart kopen) ";
    default:
      return " Kies een kaart ([Spatie] = Geen kaart opgooien) ";
  }
}

// Blinks the selected card's frame until a key arrives; the card is left plain.
std::string BlinkUntilKey(Game& g, MatchLocals& m) {
  for (;;) {
    std::string key = UpperKey(g.con.ReadKey());
    if (!key.empty()) {
      DrawSelectedFace(g);
      return key;
    }
    // The absolute value keeps the blinking going when the clock passes midnight.
    const double d = std::fabs(g.con.Seconds() - m.blink_time);
    if (d > 0.2) {
      DrawSelectedFace(g);
      m.blink_time = g.con.Seconds();
    } else if (d > 0.08) {
      LocateSelected(g);
      DrawSelectionFrame(g);
    }
    g.con.WaitForKeyOrTick();
  }
}

HumanStep OnLeft(Game& g) {
  auto& s = g.s;
  if (s.CursorSlot > 1) {
    --s.CursorSlot;
  } else if (s.ScrollOffset > 1) {
    --s.ScrollOffset;
    return HumanStep::kRefresh;
  } else {
    Click(g);
  }
  return HumanStep::kAgain;
}

HumanStep OnRight(Game& g) {
  auto& s = g.s;
  if (s.CursorSlot < 9) {
    if (s.CursorSlot < s.HandCount(HUMAN)) {
      ++s.CursorSlot;
    } else {
      Click(g);
    }
  } else if (s.ScrollOffset < s.HandCount(HUMAN) - 8) {
    ++s.ScrollOffset;
    return HumanStep::kRefresh;
  } else {
    Click(g);
  }
  return HumanStep::kAgain;
}

// The space bar: take the penalty, buy one card, or pass, as SpaceAction says.
HumanStep OnSpace(Game& g) {
  auto& s = g.s;
  switch (s.SpaceAction) {
    case kTakePenalty:
      HumanTakePenalty(g);
      if (s.AbortFlag == 1) return HumanStep::kAbort;
      s.SpaceAction = kBuy;
      break;
    case kBuy:
      MoveCardToHuman(g);
      s.SpaceAction = kPass;
      break;
    case kPass:
      // With an empty pot the pass stands in for taking: a pending penalty is served with the
      // cards that are there, none, and cleared, so it never passes on to the computer's move.
      if (s.PenaltyCount > 0) {
        HumanTakePenalty(g);
        if (s.AbortFlag == 1) return HumanStep::kAbort;
      }
      HumanPassBar(g);
      s.SpaceAction = kPassed;
      return HumanStep::kComplete;
    default:
      Click(g);
      return HumanStep::kAgain;
  }
  s.ScrollOffset = 1;
  s.CursorSlot = 1;
  return HumanStep::kRefresh;
}

HumanStep OnEnter(Game& g) {
  auto& s = g.s;
  const int position = SelectedPosition(s);
  if (!MayBeLaid(s, s.HandSuit(HUMAN, position), s.HandRank(HUMAN, position))) {
    Click(g);
    return HumanStep::kAgain;
  }
  PlayHumanCard(g, position);
  if (s.AbortFlag == 1) return HumanStep::kAbort;
  return HumanStep::kComplete;
}

HumanStep ActOnKey(Game& g, const std::string& key) {
  if (key == kKeyEsc) {
    ConfirmAbort(g);
    return g.s.AbortFlag == 1 ? HumanStep::kAbort : HumanStep::kAgain;
  }
  if (key == kKeyLeft) return OnLeft(g);
  if (key == kKeyRight) return OnRight(g);
  if (key == kKeySpace) return OnSpace(g);
  if (key == kKeyEnter) return OnEnter(g);
  Click(g);
  return HumanStep::kAgain;
}

// The human's keyboard-driven move, one key per pass, until it completes, needs the refresh or
// ends the match.
HumanStep HumanMove(Game& g, MatchLocals& m) {
  for (;;) {
    DrainKeys(g);
    if (g.s.AbortFlag == 1) return HumanStep::kAbort;
    ShowPrompt(g, PromptFor(g.s.SpaceAction));
    const std::string key = BlinkUntilKey(g, m);
    ShowPrompt(g, Repeat("─", 50));
    const HumanStep step = ActOnKey(g, key);
    if (step == HumanStep::kAgain) continue;
    if (step == HumanStep::kComplete) {
      g.s.ScrollOffset = 1;
      g.s.CursorSlot = 1;
    }
    return step;
  }
}

bool HandEmpty(const GameState& s) {
  return s.HandCount(COMPUTER) == 0 || s.HandCount(HUMAN) == 0;
}

// One move of the player whose turn it is, from its refresh on; false when the match ends.
bool PlayMove(Game& g, MatchLocals& m) {
  auto& s = g.s;
  for (;;) {
    SortHands(g);
    DrawHands(g);
    if (s.PotSuit(1) == 0) s.SpaceAction = kPass;
    if (HandEmpty(s)) {
      m.round_over = 1;
      return true;
    }
    s.ExtraTurn = 0;
    if (s.Turn == COMPUTER) {
      ComputerTurn(g);
      if (s.AbortFlag == 1) return false;
      DrainKeys(g);
      return s.AbortFlag != 1;
    }
    const HumanStep step = HumanMove(g, m);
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

// The winner's colour: white on black on a monochrome adapter, otherwise scheme 4.
void SetWinnerColour(Game& g) {
  if (IsMonochrome(g)) {
    g.con.SetColor(15, 0);
  } else {
    SetScheme(g, 4);
  }
}

// Blanks the winner's row of cards, shows the message and counts the point.
void AnnounceWinner(Game& g) {
  auto& s = g.s;
  const bool human_won = s.HandCount(HUMAN) == 0;
  const int first_row = human_won ? 17 : 5;
  SetScheme(g, 2);
  for (int row = first_row; row < first_row + 5; ++row) {
    PrintAt(g, row, 2, "│" + Repeat(" ", 76) + "│");
  }
  SetWinnerColour(g);
  if (human_won) {
    PrintAt(g, 19, 19, " Winnaar: Speler....... (druk op een toets) ");
    s.NextStarter = COMPUTER;
    s.HumanScore = static_cast<Int>(s.HumanScore + 1);
  } else {
    PrintAt(g, 7, 18, " Winnaar: Computer....... (druk op een toets) ");
    s.NextStarter = HUMAN;
    s.ComputerScore = static_cast<Int>(s.ComputerScore + 1);
  }
}

void PrintScores(Game& g) {
  auto& s = g.s;
  SetScheme(g, IsMonochrome(g) ? 4 : 1);
  PrintAt(g, 25, 7, s.ScoreLabel(1) + " :" + FormatNumber(s.HumanScore, 4));
  PrintAt(g, 25, 62, s.ScoreLabel(2) + " :" + FormatNumber(s.ComputerScore, 4));
}

// Any key ends the wait, also an Esc whose confirmation was refused.
void WaitForAnyKey(Game& g) {
  for (;;) {
    const std::string key = g.con.ReadKey();
    if (key.empty()) {
      g.con.WaitForKeyOrTick();
      continue;
    }
    if (key == kKeyEsc) ConfirmAbort(g);
    return;
  }
}

// Tones, the winner's message and the new score, then a key; false when the match ends.
bool EndRound(Game& g) {
  g.con.Pause(1);
  for (const int hz : {500, 800, 500, 800, 500}) g.con.Tone(hz, 2);
  SetScheme(g, 2);
  PrintAt(g, 13, 52, Repeat(" ", 10));
  AnnounceWinner(g);
  PrintScores(g);
  g.con.FlushKeys();
  WaitForAnyKey(g);
  return g.s.AbortFlag != 1;
}

}  // namespace

void PlayMatch(Game& g) {
  auto& s = g.s;
  MatchLocals m;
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

#include "human/human_turn.h"

#include <string>
#include <string_view>
#include <vector>

#include "confirm/confirm.h"
#include "console/keys.h"
#include "deal/pot.h"
#include "display/display.h"
#include "human/pass_bar.h"
#include "human/play_card.h"
#include "record/rules.h"
#include "table/card_art.h"
#include "table/game_screen.h"
#include "table/geometry.h"
#include "table/hands.h"

namespace torvel {

namespace {

int SelectedPosition(const GameState& s) {
  return s.ScrollOffset + s.CursorSlot - 1;
}

void LocateSelected(Game& g) {
  LocateHidden(g, HandRow(HUMAN), SlotColumn(g.s.CursorSlot));
}

void DrawSelectedFace(Game& g) {
  LocateSelected(g);
  const int i = SelectedPosition(g.s);
  DrawCardFace(g, g.s.HandSuit(HUMAN, i), g.s.HandRank(HUMAN, i));
}

// The turn's prompts, one for each thing the space bar does.
constexpr char kTakePrompt[] = " Kies een kaart ([Spatie] = Kaarten pakken) ";
constexpr char kBuyPrompt[] = " Kies een kaart ([Spatie] = Kaart kopen) ";
constexpr char kPassPrompt[] = " Kies een kaart ([Spatie] = Geen kaart opgooien) ";

std::string_view PromptFor(int space_action) {
  switch (space_action) {
    case kTakePenalty:
      return kTakePrompt;
    case kBuy:
      return kBuyPrompt;
    default:
      return kPassPrompt;
  }
}

// Shows PromptFor(space_action), each prompt as the constant it is.
void ShowTurnPrompt(Game& g, int space_action) {
  switch (space_action) {
    case kTakePenalty:
      ShowPromptCodes(g, kTakePrompt);
      return;
    case kBuy:
      ShowPromptCodes(g, kBuyPrompt);
      return;
    default:
      ShowPromptCodes(g, kPassPrompt);
  }
}

// What the mouse does in the turn: a click on a card of the hand selects it and lays it as
// Enter does; on an arrow beside the row it scrolls as the arrow key does at that end; on the
// pot or the prompt it is the space bar. The wheel moves the selection.
MouseAction TurnMouse(const GameState& s, const MouseEvent& event) {
  std::vector<MouseTarget> targets;
  for (int slot = 1; slot <= kSlots && s.ScrollOffset + slot - 1 <= s.HandCount(HUMAN); ++slot) {
    targets.push_back({CardArea(HandRow(HUMAN), SlotColumn(slot)), {kKeyEnter, slot}});
  }
  if (HumanCardsLeft(s)) {
    targets.push_back(
        {{kHumanArrowRow, kLeftArrowColumn, kHumanArrowRow, kLeftArrowColumn}, {kKeyLeft, 1}});
  }
  if (HumanCardsRight(s)) {
    targets.push_back({{kHumanArrowRow, kRightArrowColumn, kHumanArrowRow, kRightArrowColumn},
                       {kKeyRight, kSlots}});
  }
  if (s.PotSuit(1) > 0) targets.push_back({CardArea(kPotRow, kPotColumn), {kKeySpace}});
  targets.push_back({PromptArea(PromptFor(s.SpaceAction)), {kKeySpace}});
  return ActionForMouse(event, targets, kKeyLeft, kKeyRight);
}

// Blinks the selected card's frame until a key arrives; the card is left plain.
MouseAction BlinkUntilKey(Game& g, double& blink_time) {
  const auto mouse = [&g](const MouseEvent& event) { return TurnMouse(g.s, event); };
  for (;;) {
    MouseAction read = ReadKeyOrMouse(g, mouse);
    if (read.key) {
      DrawSelectedFace(g);
      read.key = read.key.Upper();
      return read;
    }
    BlinkStep(
        g, blink_time, [&g] { DrawSelectedFace(g); },
        [&g] {
          LocateSelected(g);
          DrawSelectionFrame(g);
        });
    WaitForBlinkOrKey(g, blink_time);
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
  if (s.CursorSlot < kSlots) {
    if (s.CursorSlot < s.HandCount(HUMAN)) {
      ++s.CursorSlot;
    } else {
      Click(g);
    }
  } else if (s.ScrollOffset < s.HandCount(HUMAN) - (kSlots - 1)) {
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

HumanStep ActOnKey(Game& g, const Key& key) {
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

}  // namespace

HumanStep HumanTurn(Game& g, double& blink_time) {
  for (;;) {
    DrainKeys(g);
    if (g.s.AbortFlag == 1) return HumanStep::kAbort;
    // The prompts are plain ASCII, the same in CP437.
    ShowTurnPrompt(g, g.s.SpaceAction);
    const MouseAction read = BlinkUntilKey(g, blink_time);
    ErasePrompt(g, kPromptEraserColumns);
    // A click on a card or an arrow first makes its slot the selected one.
    if (read.select != 0) g.s.CursorSlot = static_cast<Int>(read.select);
    const HumanStep step = ActOnKey(g, read.key);
    if (step == HumanStep::kAgain) continue;
    if (step == HumanStep::kComplete) {
      g.s.ScrollOffset = 1;
      g.s.CursorSlot = 1;
    }
    return step;
  }
}

}  // namespace torvel

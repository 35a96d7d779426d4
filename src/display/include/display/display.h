// Display set-up and the click: what every screen of the game relies on.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/check.h"
#include "console/keys.h"
#include "display/game.h"
#include "display/mouse_targets.h"

namespace torvel {

// Text mode, the colour or monochrome scheme table, VideoSegment, QuitFlag = 0, the seed.
void InitDisplay(Game& g);

// The refusal of a key without meaning: 200 Hz for 2 clock ticks, queued.
void Click(Game& g);

// Colour pair helpers: scheme k of the table, and the monochrome test.
// Defined here, as LocateHidden is: the drawing code calls both for nearly everything it draws.
TORVEL_NO_COVERAGE inline void SetScheme(Game& g, int scheme) {
  g.con.SetColor(g.s.SchemeFg(scheme), g.s.SchemeBg(scheme));
}
bool IsMonochrome(const Game& g);
// Scheme k on a colour adapter, white on black on a monochrome one.
void SetSchemeOrWhite(Game& g, int scheme);

// What the computer's pauses, flashes and their tones last, as a part of their full length:
// a half with --fast; the human's side always keeps the full length.
inline double ComputerPace(const Game& g) {
  return g.opt.fast ? 0.5 : 1.0;
}

// Positions the cursor and hides it, as every drawing operation does after positioning.
TORVEL_NO_COVERAGE inline void LocateHidden(Game& g, int row, int column) {
  g.con.Locate(row, column);
  g.con.HideCursor();
}
// Prints the UTF-8 `text` at (row, column) in the colours in effect.
void PrintAt(Game& g, int row, int column, std::string_view text);
// Prints CP437 codes as they are (a Cp437Text or Cp437Row, or plain ASCII, the same in CP437) at
// (row, column) in the colours in effect: for what is drawn again at every move.
TORVEL_NO_COVERAGE inline void PrintCodesAt(Game& g, int row, int column, std::string_view codes) {
  LocateHidden(g, row, column);
  g.con.PrintCodes(codes);
}

// What a screen makes of a mouse event: the key it stands for there, or nothing.
using MouseMap = std::function<MouseAction(const MouseEvent&)>;

// The next key as a key loop reads it, without waiting: a key as it came, a mouse event as the
// action `mouse` gives it (a callable taking the MouseEvent). A mouse event that means nothing
// here is passed over as if it had never come: no click. No key: nothing is waiting. A template,
// so that the turn's loop, which reads again after every look of the blink, calls `mouse`
// directly.
template <typename Mouse>
MouseAction ReadKeyOrMouse(Game& g, const Mouse& mouse) {
  for (;;) {
    const Key key = g.con.ReadKey();
    if (key.kind != KeyKind::kMouse) return {key};
    MouseAction action = mouse(key.mouse);
    if (action.key) return action;
  }
}

// The key wait: polls, idling between polls, until a key arrives that `means` accepts, and
// refuses every other key with Click. Mouse events count as the keys `mouse` makes of them.
Key WaitForKey(Game& g, const std::function<bool(const Key&)>& means, const MouseMap& mouse);

// How long a blinking selection stays shown, and how long it has been shown when it is shown
// again, in seconds.
inline constexpr double kBlinkHideAfter = 0.08;
inline constexpr double kBlinkShowAfter = 0.2;

// One look at a blinking selection while no key is waiting: `show()` once more than 0.2 s have
// passed since `shown_at` (which then becomes now), `hide()` once more than 0.08 s have. A
// template, as ReadKeyOrMouse is: it runs at every wait of the turn.
template <typename Show, typename Hide>
void BlinkStep(Game& g, double& shown_at, const Show& show, const Hide& hide) {
  // The absolute value keeps the blinking going when the clock passes midnight.
  const double d = std::fabs(g.con.Seconds() - shown_at);
  if (d > kBlinkShowAfter) {
    show();
    shown_at = g.con.Seconds();
  } else if (d > kBlinkHideAfter) {
    hide();
  }
}

// Tick changes from tick `tick` until a blink shown at `shown_at` is due to change its look
// (BlinkStep would then show or hide it); at least 1.
int TicksToBlinkPhase(std::int64_t tick, double shown_at);
// The idle step of a blinking key loop: sleeps until a key arrives or the blink's next look is
// due, and no longer: the ticks in between change nothing on screen.
void WaitForBlinkOrKey(Game& g, double shown_at);

}  // namespace torvel

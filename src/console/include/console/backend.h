// What a console back end supplies: it shows the screen model, delivers keys and keeps time.
// Drawing itself lives in the screen model; the tones go to a ToneSink beside it.
#pragma once

#include <cstdint>

#include "console/clock.h"
#include "console/keys.h"
#include "console/screen.h"

namespace torvel {

// What the program is doing while it waits: looking for a key, or sitting out a fixed pause.
enum class WaitKind { kKey, kPause };

// Present, PollKey and Wait (and so SitOutTicks) may throw what ends a run early: the terminal
// back end's TerminalExit (a signal or a lost terminal: the program must end now), the headless
// one's ScriptExhausted (the key script is used up). Neither is a fault; callers let them pass.
class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the model, sending only the cells that changed since the last call.
  virtual void Present(const Screen& screen) = 0;
  // The next key, or none when none is waiting.
  virtual Key PollKey() = 0;
  // Milliseconds since local midnight.
  virtual std::int64_t NowMs() = 0;
  // Sleeps for up to `ms` milliseconds; returns earlier as soon as input arrives. A key wait with
  // `ms` < 0 has no limit: nothing on screen changes with time, so only a key ends it (a resize,
  // a resume or a signal is dealt with inside; a virtual clock may jump to the next key due).
  virtual void Wait(int ms, WaitKind kind) = 0;
  // Lets `changes` changes of the tick count go by, counted from `from_tick` (a pause). A real
  // clock sleeps from tick to tick; a virtual one may jump to the last change at once.
  virtual void SitOutTicks(std::int64_t from_tick, int changes) {
    for (int seen = 0; seen < changes;) {
      Wait(MsToNextTick(NowMs()), WaitKind::kPause);
      const std::int64_t now = TicksAt(NowMs());
      if (now != from_tick) {
        ++seen;
        from_tick = now;
      }
    }
  }
  // A pause: shows the model, then lets `changes` changes of the tick count go by, counted from
  // the tick at the call. One call per pause, so that a virtual clock can sit it out without
  // being read through the calls above one by one.
  virtual void Pause(const Screen& screen, int changes) {
    const std::int64_t from = TicksAt(NowMs());
    Present(screen);
    SitOutTicks(from, changes);
  }
  // Whether the display can show colours at all.
  virtual bool HasColour() const = 0;
  // Shows attributes the way a monochrome adapter does from now on.
  virtual void SetMonochrome(bool monochrome) = 0;
};

}  // namespace torvel

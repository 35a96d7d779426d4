// The browser back end: the page shows the screen model on its canvas, holds the key queue and
// sounds the tones through WebAudio; the program waits by suspending (ASYNCIFY) until the page
// has a key or the wait is over, so the page is never entered while the program waits.
#pragma once

#include <cstdint>

#include "console/backend.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/tones.h"

namespace torvel {

class WebBackend : public Backend, public ToneSink {
 public:
  // With `mute` no tone reaches the page; with `mouse` off the page reports no clicks or wheel.
  WebBackend(bool mute, bool mouse);

  void Present(const Screen& screen) override;
  Key PollKey() override;
  std::int64_t NowMs() override;
  void Wait(int ms, WaitKind kind) override;
  // One sleep for the whole pause: the page's timers are coarse and every resume costs a trip
  // through the event loop, so sleeping tick by tick would slow every pause's end.
  void SitOutTicks(std::int64_t from_tick, int changes) override;
  bool HasColour() const override { return true; }
  void SetMonochrome(bool monochrome) override;

  void Tone(int hz, double ticks) override;
  void Click(int hz, int ticks) override;

  // The program has ended (choice 9): the page says so and waits for any key or click, which
  // starts it again.
  void AwaitRestart();

 private:
  bool mute_;
  std::uint64_t shown_version_ = ~std::uint64_t{0};
};

// The key of a code as the page queues it (see page.js): -1 none, 0-255 a CP437 code,
// kPageExtended + scan an extended key, kPageChar + a Unicode code point a typed character,
// kPageMouse + kind << 16 + row << 8 + column a mouse event at a model cell.
inline constexpr int kPageExtended = 0x100;
inline constexpr int kPageChar = 0x1000000;
inline constexpr int kPageMouse = 0x2000000;
Key PageKey(int code);

// The character a cell with CP437 code `code` shows, as the terminal program shows it in UTF-8.
char32_t ShownGlyph(std::uint8_t code);

}  // namespace torvel

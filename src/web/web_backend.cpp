/*
 * Runs the program's screen, keys, clock and sound in a browser page by calling JavaScript. Keys
 * come in as one integer, which is unpacked into a Key; screens go out as a view of the program's
 * memory. Waits suspend the program until the page's promise resolves, so the browser can handle
 * its events meanwhile.
 */
#include "web/web_backend.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/keys.h"

// The page's side of the seam: window.torvelPage, defined by page.js before the program loads.
EM_JS(void, torvel_page_present, (const std::uint16_t* cells),
      { torvelPage.present(HEAPU16.subarray(cells >> 1, (cells >> 1) + 2000)); });
EM_JS(int, torvel_page_poll_key, (), { return torvelPage.pollKey(); });
EM_JS(double, torvel_page_now_ms, (), { return torvelPage.nowMs(); });
EM_ASYNC_JS(void, torvel_page_wait, (int ms, int for_key),
            { await torvelPage.wait(ms, !!for_key); });
EM_ASYNC_JS(void, torvel_page_await_restart, (), { await torvelPage.awaitRestart(); });
EM_JS(void, torvel_page_tone, (int hz, double ticks, int click),
      { torvelPage.tone(hz, ticks, !!click); });
EM_JS(void, torvel_page_set_monochrome, (int monochrome),
      { torvelPage.setMonochrome(!!monochrome); });
EM_JS(void, torvel_page_set_mouse, (int mouse), { torvelPage.setMouse(!!mouse); });

namespace torvel {

// The ranges are tested from the lowest up, so each test relies on the earlier ones having failed.
// What is left after subtracting a range's start is the key's own value.
Key PageKey(int code) {
  if (code < 0) return kNoKey;
  if (code < kPageExtended) return Key::Char(static_cast<std::uint8_t>(code));
  if (code < kPageChar) return Key::Scan(static_cast<std::uint8_t>(code - kPageExtended));
  if (code < kPageMouse) {
    // As the terminal's decoder takes a typed character: its CP437 code, or a key that clicks.
    const auto cp = static_cast<char32_t>(code - kPageChar);
    return HasCp437(cp) ? Key::Char(UnicodeToCp437(cp)) : Key::Scan(0);
  }
  // The kind sits above bit 15, with one byte for each of the other two values: 0x10A05 gives kind
  // 1, then 10 and 5.
  const int event = code - kPageMouse;
  return Key::Mouse({static_cast<MouseKind>(event >> 16), (event >> 8) & 0xFF, event & 0xFF});
}

char32_t ShownGlyph(std::uint8_t code) {
  return code == 0 || code == 255 ? U' ' : Cp437ToUnicode(code);
}

WebBackend::WebBackend(bool mute, bool mouse) : mute_(mute) {
  torvel_page_set_mouse(mouse ? 1 : 0);
}

// An unchanged version skips the call into the page, so a change to the screen shows only if its
// version changes too.
void WebBackend::Present(const Screen& screen) {
  if (screen.Version() == shown_version_) return;
  shown_version_ = screen.Version();
  torvel_page_present(screen.Cells().data());
}

Key WebBackend::PollKey() {
  return PageKey(torvel_page_poll_key());
}

std::int64_t WebBackend::NowMs() {
  return DayMs(static_cast<std::int64_t>(torvel_page_now_ms()));
}

void WebBackend::Wait(int ms, WaitKind kind) {
  torvel_page_wait(ms, kind == WaitKind::kKey ? 1 : 0);
}

void WebBackend::SitOutTicks(std::int64_t from_tick, int changes) {
  // Counted as a stepping clock counts, so a timer that fires early only adds a shorter sleep.
  std::int64_t tick = from_tick;
  while (changes > 0) {
    const std::int64_t now = NowMs();
    const std::int64_t now_tick = TicksAt(now);
    // Adding a day's ticks before the remainder carries the count over midnight: from the day's
    // last tick to tick 1 counts 2, not a negative number. An early wake counts 0 and sleeps
    // again.
    changes -= static_cast<int>((now_tick - tick + kTicksPerDay) % kTicksPerDay);
    tick = now_tick;
    if (changes <= 0) return;
    torvel_page_wait(static_cast<int>(MsUntilTickChanges(now, changes)), 0);
  }
}

void WebBackend::SetMonochrome(bool monochrome) {
  torvel_page_set_monochrome(monochrome ? 1 : 0);
}

// Muting is decided here, so the page isn't called at all.
void WebBackend::Tone(int hz, double ticks) {
  if (!mute_) torvel_page_tone(hz, ticks, 0);
}

void WebBackend::Click(int hz, int ticks) {
  if (!mute_) torvel_page_tone(hz, ticks, 1);
}

void WebBackend::AwaitRestart() {
  // Forgets the shown version, so that the next Present draws even a screen that hasn't changed
  // since.
  shown_version_ = ~std::uint64_t{0};
  torvel_page_await_restart();
}

}  // namespace torvel

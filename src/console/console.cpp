/*
 * Turns text into CP437 codes for the screen model, and shows that model before each key wait, so
 * the player never faces a stale screen.
 */
#include "console/console.h"

#include <algorithm>

#include "console/clock.h"
#include "console/cp437.h"
#include "console/headless.h"

namespace torvel {

Console::Console(HeadlessBackend& headless) : Console(headless, headless) {
  headless_ = &headless;
}

void Console::Print(std::string_view text) {
  Utf8ToCp437(text, codes_);
  screen_.PutCodes(codes_);
}

void Console::PrintCode(std::uint8_t code) {
  const char c = static_cast<char>(code);
  screen_.PutCodes(std::string_view(&c, 1));
}

void Console::PrintLine(std::string_view text) {
  Print(text);
  screen_.LineEnd();
}

void Console::Present() {
  backend_.Present(screen_);
  if (!sound_begun_) {
    // Only now may the sound load its libraries: earlier, it would slow the first screen.
    sound_begun_ = true;
    tones_.Begin();
  }
}

void Console::WaitForKeyOrTicks(int changes) {
  Present();
  // At least one change is counted: for 0 the wait would come out as 0 ms and an idle key loop
  // would spin.
  const std::int64_t ms = MsUntilTickChanges(NowMs(), std::max(changes, 1));
  backend_.Wait(static_cast<int>(ms), WaitKind::kKey);
}

void Console::WaitForKeyOnly() {
  Present();
  backend_.Wait(-1, WaitKind::kKey);
}

}  // namespace torvel

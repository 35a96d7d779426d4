// The blink's idle wait: it sleeps exactly until the tick at which BlinkStep changes the look.
#include "display/display.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/clock.h"

namespace torvel::testing {
namespace {

double SecondsAt(std::int64_t tick) {
  return static_cast<double>(tick) * kSecondsPerTick;
}

TEST(Blink, WaitsUntilTheNextLookIsDue) {
  const std::int64_t t = 600000;
  struct Case {
    std::int64_t now;
    double shown_at;
    int changes;
  } const cases[] = {
      {t, SecondsAt(t), 2},      // just shown: hidden once 0.08 s have passed, two ticks on
      {t + 1, SecondsAt(t), 1},  // one tick later, one to go
      {t + 2, SecondsAt(t), 2},  // just hidden: shown again once 0.2 s have passed
      {t + 3, SecondsAt(t), 1},
      {kTicksPerDay - 1, SecondsAt(kTicksPerDay - 1), 1},  // the midnight wrap shows it at once
      {t, 0.0, 1},                                         // never shown: due at once
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksToBlinkPhase(c.now, c.shown_at), c.changes) << c.now << " " << c.shown_at;
  }
}

}  // namespace
}  // namespace torvel::testing

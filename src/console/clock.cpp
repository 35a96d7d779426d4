#include "console/clock.h"

#include <cmath>

namespace torvel {
int MsToNextTick(std::int64_t ms) {
  const std::int64_t day_ms = DayMs(ms);
  const std::int64_t next_tick = day_ms * kTicksPerDay / kMsPerDay + 1;
  // First millisecond whose tick count reaches next_tick (rounded up, so the wait never lands
  // just before the tick and spins).
  const std::int64_t at = (next_tick * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
  const std::int64_t wait = at - day_ms;
  return wait < 1 ? 1 : static_cast<int>(wait);
}

int PauseTicks(double seconds) {
  const double ticks = seconds * kTicksPerSecond;
  // Rounded half away from zero, as lround does, without the library call for the pauses of
  // the game: taking the whole part off a double that size leaves its fraction exactly.
  if (ticks >= 0 && ticks < 1e9) {
    const int whole = static_cast<int>(ticks);
    return ticks - whole >= 0.5 ? whole + 1 : whole;
  }
  return static_cast<int>(std::lround(ticks));
}

}  // namespace torvel

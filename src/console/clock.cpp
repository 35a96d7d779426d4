#include "console/clock.h"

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

}  // namespace torvel

#include "console/clock.h"

#include <cmath>

namespace torvel {
namespace {

std::int64_t DayMs(std::int64_t ms) {
  // Nearly every reading is already inside the day: it is taken as it is.
  if (ms >= 0 && ms < kMsPerDay) return ms;
  return ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
}

}  // namespace

std::int64_t TicksAt(std::int64_t ms) {
  return DayMs(ms) * kTicksPerDay / kMsPerDay;
}

int MsToNextTick(std::int64_t ms) {
  const std::int64_t day_ms = DayMs(ms);
  const std::int64_t next_tick = day_ms * kTicksPerDay / kMsPerDay + 1;
  // First millisecond whose tick count reaches next_tick (rounded up, so the wait never lands
  // just before the tick and spins).
  const std::int64_t at = (next_tick * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
  const std::int64_t wait = at - day_ms;
  return wait < 1 ? 1 : static_cast<int>(wait);
}

std::int64_t MsUntilTickChanges(std::int64_t ms, int changes) {
  if (changes <= 0) return 0;
  const std::int64_t day_ms = DayMs(ms);
  // Counted on past midnight: the wrap to tick 0 is one more change, as a stepping clock sees.
  const std::int64_t tick = day_ms * kTicksPerDay / kMsPerDay + changes;
  const std::int64_t at = (tick * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
  return at - day_ms;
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

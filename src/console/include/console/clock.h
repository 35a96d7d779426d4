// The PC clock: 1,573,040 ticks a day (18.2065 a second), counted from local midnight.
#pragma once

#include <cstdint>

namespace torvel {

inline constexpr std::int64_t kTicksPerDay = 1573040;
// Ticks a second, as the pauses and the tones count them.
inline constexpr double kTicksPerSecond = 18.2065;
// A tick's length as the seconds reading counts it: 1/18.2065 s, rounded.
inline constexpr double kSecondsPerTick = 0.054925;
inline constexpr std::int64_t kMsPerDay = 86400000;

// `ms` taken modulo a day.
inline std::int64_t DayMs(std::int64_t ms) {
  // Nearly every reading is already inside the day: it is taken as it is.
  if (ms >= 0 && ms < kMsPerDay) return ms;
  return ((ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
}
// The tick count at `ms` milliseconds after midnight (taken modulo a day). Defined here, as
// MsUntilTickChanges is: every pause and every key wait reads the clock through them.
inline std::int64_t TicksAt(std::int64_t ms) {
  return DayMs(ms) * kTicksPerDay / kMsPerDay;
}
// Milliseconds from `ms` until the tick count next changes; always at least 1.
int MsToNextTick(std::int64_t ms);
// Milliseconds from `ms` until the tick count has changed `changes` times (0 for none): where a
// clock stepped from tick to tick by MsToNextTick lands after that many changes.
inline std::int64_t MsUntilTickChanges(std::int64_t ms, int changes) {
  if (changes <= 0) return 0;
  const std::int64_t day_ms = DayMs(ms);
  // Counted on past midnight: the wrap to tick 0 is one more change, as a stepping clock sees.
  const std::int64_t tick = day_ms * kTicksPerDay / kMsPerDay + changes;
  const std::int64_t at = (tick * kMsPerDay + kTicksPerDay - 1) / kTicksPerDay;
  return at - day_ms;
}
// `x` rounded to the nearest whole number, halves away from zero, as std::lround does for every
// `x` a long holds; without the maths library, so the program need not load it to start.
constexpr std::int64_t RoundHalfAway(double x) {
  // The cut toward zero is exact, and so is the fraction it leaves.
  const auto whole = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(whole);
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}
// Tick changes a pause of `seconds` lasts: round(seconds x 18.2065). Defined here, so that a
// pause of constant length costs no arithmetic at run time.
constexpr int PauseTicks(double seconds) {
  return static_cast<int>(RoundHalfAway(seconds * kTicksPerSecond));
}

}  // namespace torvel

// When the audio output closes and opens again, decided from times alone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "audio/audio_synth.h"

namespace torvel {
namespace {

using namespace std::chrono_literals;
using Step = OutputSchedule::Step;
using Time = OutputSchedule::Clock::time_point;

const Time kStart = Time(100s);
constexpr auto kLinger = 500ms;

TEST(OutputScheduleTest, AnOpenedOutputWithNothingToPlayClosesOnceTheLingerHasPassed) {
  OutputSchedule schedule(kLinger);
  schedule.Opened(kStart);
  const Time never_sounded{};
  const auto early = schedule.Next(kStart + 100ms, false, never_sounded);
  EXPECT_EQ(early.step, Step::kWait);
  EXPECT_EQ(early.wake, std::optional<Time>(kStart + kLinger));
  EXPECT_EQ(schedule.Next(kStart + 499ms, false, never_sounded).step, Step::kWait);
  EXPECT_EQ(schedule.Next(kStart + kLinger, false, never_sounded).step, Step::kClose);
}

TEST(OutputScheduleTest, TheLingerCountsFromTheLastSoundAndPendingSoundNeverCloses) {
  OutputSchedule schedule(kLinger);
  schedule.Opened(kStart);
  // A tone queued or sounding: look again later, however long ago the last sound was.
  const auto busy = schedule.Next(kStart + 10s, true, kStart);
  EXPECT_EQ(busy.step, Step::kWait);
  EXPECT_EQ(busy.wake, std::optional<Time>(kStart + 10s + kLinger));
  // It has ended at 10.2 s: open until 10.7 s.
  const Time sound_end = kStart + 10200ms;
  const auto after = schedule.Next(kStart + 10300ms, false, sound_end);
  EXPECT_EQ(after.step, Step::kWait);
  EXPECT_EQ(after.wake, std::optional<Time>(sound_end + kLinger));
  EXPECT_EQ(schedule.Next(sound_end + kLinger, false, sound_end).step, Step::kClose);
}

TEST(OutputScheduleTest, AClosedOutputWaitsForAToneWithoutATimeAndOpensForOne) {
  OutputSchedule schedule(kLinger);
  schedule.Opened(kStart);
  schedule.Closed();
  EXPECT_FALSE(schedule.Open());
  const auto idle = schedule.Next(kStart + 1h, false, kStart);
  EXPECT_EQ(idle.step, Step::kWait);
  EXPECT_FALSE(idle.wake.has_value()) << "a closed, idle output must not wake at all";
  EXPECT_EQ(schedule.Next(kStart + 1h, true, kStart).step, Step::kOpen);
  // Reopened an hour later, with the last sound long past: the linger runs from the opening, so
  // the tone that asked for it is not closed away before it reaches the callback.
  schedule.Opened(kStart + 1h);
  EXPECT_EQ(schedule.Next(kStart + 1h + 10ms, false, kStart).step, Step::kWait);
  EXPECT_EQ(schedule.Next(kStart + 1h + 10ms, true, kStart).step, Step::kWait);
}

TEST(OutputScheduleTest, AnOpeningThatFailedIsTriedAgainOnlyForTheNextTone) {
  OutputSchedule schedule(kLinger);
  EXPECT_EQ(schedule.Next(kStart, true, Time{}).step, Step::kOpen);
  // Not Opened: the caller dropped what was queued, so nothing is pending now.
  const auto after = schedule.Next(kStart + 1ms, false, Time{});
  EXPECT_EQ(after.step, Step::kWait);
  EXPECT_FALSE(after.wake.has_value());
  EXPECT_EQ(schedule.Next(kStart + 5s, true, Time{}).step, Step::kOpen);
}

}  // namespace
}  // namespace torvel

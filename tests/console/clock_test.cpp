#include "console/clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "console/console.h"
#include "console/headless.h"
#include "support/key_print.h"

namespace torvel {
namespace {

TEST(Clock, PausesCountTickChanges) {
  struct Case {
    double seconds;
    int ticks;
  };
  for (const Case c : {Case{0.1, 2}, Case{0.5, 9}, Case{0.7, 13}, Case{1.0, 18}}) {
    EXPECT_EQ(PauseTicks(c.seconds), c.ticks) << c.seconds;
  }
}

TEST(Clock, RoundsHalvesAwayFromZeroAsLlroundDoes) {
  // llround, not lround: a long has 32 bits on some targets (WebAssembly), too few for 1e17.
  // The largest double below one half is where adding 0.5 and cutting goes wrong.
  for (const double x :
       {0.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
        2.4999999999999996, 4503599627370495.5, -4503599627370495.5, 1e17, 3.7, -3.7}) {
    EXPECT_EQ(RoundHalfAway(x), std::llround(x)) << x;
  }
}

TEST(Clock, TicksRunAt18Point2PerSecondFromMidnight) {
  EXPECT_EQ(TicksAt(0), 0);
  EXPECT_EQ(TicksAt(1000), 18);
  EXPECT_EQ(TicksAt(kMsPerDay - 1), kTicksPerDay - 1);
  EXPECT_EQ(TicksAt(kMsPerDay), 0);
  // The wait to the next tick lands on the tick, never just before it.
  for (const std::int64_t ms : {std::int64_t{0}, std::int64_t{1}, std::int64_t{54},
                                std::int64_t{55}, std::int64_t{3599999}, kMsPerDay - 1}) {
    const int wait = MsToNextTick(ms);
    EXPECT_GE(wait, 1);
    EXPECT_EQ(TicksAt(ms + wait), (TicksAt(ms) + 1) % kTicksPerDay) << ms;
    EXPECT_EQ(TicksAt(ms + wait - 1), TicksAt(ms)) << ms;
  }
}

TEST(Clock, PauseAdvancesTheVirtualClockByWholeTicks) {
  HeadlessBackend backend;
  Console con(backend);
  const auto start = con.Ticks();
  con.Pause(1.0);
  EXPECT_EQ(con.Ticks() - start, 18);
  con.Pause(0.1);
  EXPECT_EQ(con.Ticks() - start, 20);
  EXPECT_NEAR(con.Seconds(), static_cast<double>(con.Ticks()) * 0.054925, 1e-9);
}

TEST(Clock, PauseGoesOnAcrossMidnight) {
  HeadlessBackend backend(kMsPerDay - 200);
  Console con(backend);
  con.Pause(1.0);
  EXPECT_LT(con.Ticks(), 18);  // the count fell back to 0 and went on
  EXPECT_NEAR(static_cast<double>(backend.ElapsedMs()), 1000.0, 60.0);
}

// The headless pause jumps where a clock stepped tick by tick lands, also across midnight and
// with keys coming due during the pause.
TEST(Clock, AJumpedPauseLandsWhereSteppingDoes) {
  for (const std::int64_t start :
       {std::int64_t{0}, std::int64_t{37}, std::int64_t{3599999}, kMsPerDay - 200, kMsPerDay - 1}) {
    for (const int changes : {0, 1, 2, 9, 18, 40}) {
      std::int64_t stepped = start;
      std::int64_t tick = TicksAt(stepped);
      for (int seen = 0; seen < changes;) {
        stepped += MsToNextTick(stepped);
        if (TicksAt(stepped) != tick) {
          ++seen;
          tick = TicksAt(stepped);
        }
      }
      EXPECT_EQ(MsUntilTickChanges(start, changes), stepped - start) << start << " " << changes;
    }
  }
  HeadlessBackend backend;
  backend.TypeAt(300, Key::Char('a'));
  backend.TypeAt(1200, Key::Char('b'));
  Console con(backend);
  con.Pause(1.0);
  EXPECT_EQ(con.ReadKey(), Key::Char('a'));
  EXPECT_EQ(con.ReadKey(), kNoKey);
  con.Pause(0.5);
  EXPECT_EQ(con.ReadKey(), Key::Char('b'));
}

TEST(Random, SameSeedSameSequenceAndUniformRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  int seen[7] = {};
  for (int i = 0; i < 6000; ++i) {
    const int x = a.NextInt(6);
    EXPECT_EQ(x, b.NextInt(6));
    differs |= x != c.NextInt(6);
    ASSERT_GE(x, 1);
    ASSERT_LE(x, 6);
    ++seen[x];
  }
  EXPECT_TRUE(differs);
  for (int v = 1; v <= 6; ++v) EXPECT_GT(seen[v], 800) << v;
}

}  // namespace
}  // namespace torvel

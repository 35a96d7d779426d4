#include "console/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "console/console.h"
#include "console/keys.h"
#include "support/key_print.h"

namespace torvel {
namespace {

TEST(Headless, TypedAheadKeysWaitAtOnceScriptedOnesComeOnePerWait) {
  HeadlessBackend backend;
  Console con(backend);
  const MouseEvent wheel{MouseKind::kWheelDown, 25, 80};
  backend.Type(Key::Char('a'));
  backend.TypeWhenWaiting(Key::Char('b'));
  backend.TypeWhenWaiting(kKeyLeft);
  backend.MouseWhenWaiting(wheel);
  EXPECT_EQ(con.ReadKey(), Key::Char('a'));
  EXPECT_EQ(con.ReadKey(), kNoKey);
  con.WaitForKeyOrTicks();
  EXPECT_EQ(con.ReadKey(), Key::Char('b'));
  EXPECT_EQ(con.ReadKey(), kNoKey);
  con.WaitForKeyOrTicks();
  EXPECT_EQ(con.ReadKey(), Key::Scan(kScanLeft));
  con.WaitForKeyOrTicks();
  EXPECT_EQ(con.ReadKey(), Key::Mouse(wheel));
  EXPECT_EQ(con.ReadKey(), kNoKey);
}

TEST(Headless, IdleWaitsAdvanceOneTickAndPausesReleaseNoScriptedKey) {
  HeadlessBackend backend;
  Console con(backend);
  backend.TypeWhenWaiting(Key::Char('x'), 500);
  con.Pause(1.0);  // a pause is not a key wait
  EXPECT_EQ(con.ReadKey(), kNoKey);
  const auto before = con.Ticks();
  while (!con.ReadKey()) con.WaitForKeyOrTicks();
  EXPECT_NEAR(static_cast<double>(con.Ticks() - before), 500 / 54.925, 1.5);
}

// The computer thinks in the pause before its move: the screen is out before the work starts,
// and the pause ends on the tick a plain pause ends on, however long the work took short of it.
TEST(Headless, APauseWithWorkInItShowsTheScreenFirstAndEndsWhenAPlainPauseWould) {
  class Counting : public HeadlessBackend {
   public:
    void Present(const Screen& screen) override {
      ++presents;
      HeadlessBackend::Present(screen);
    }
    int presents = 0;
  };
  Counting plain_backend;
  Console plain(plain_backend);
  const auto plain_from = plain.Ticks();
  plain.Pause(1.0);
  const auto plain_ticks = plain.Ticks() - plain_from;

  for (const int work_ms : {0, 30, 60, 400, 2000}) {
    Counting backend;
    Console con(backend);
    const auto from = con.Ticks();
    int presents_seen = -1;
    std::int64_t work_done = 0;
    con.PauseWhile(1.0, [&] {
      presents_seen = backend.presents;
      backend.Wait(work_ms, WaitKind::kPause);  // the work's own time
      work_done = con.Ticks();
    });
    EXPECT_EQ(presents_seen, 1) << work_ms;
    // Work that outlasts the pause ends it: no wait is added after it.
    EXPECT_EQ(con.Ticks(), std::max(from + plain_ticks, work_done)) << work_ms << " ms of work";
  }
}

TEST(Headless, TimedKeysArriveDuringPauses) {
  HeadlessBackend backend;
  Console con(backend);
  backend.TypeAt(300, Key::Char('q'));
  con.Pause(1.0);
  EXPECT_EQ(con.ReadKey(), Key::Char('q'));
}

TEST(Headless, AnEndlessWaitForAMissingKeyEnds) {
  HeadlessBackend backend;
  Console con(backend);
  backend.SetIdleLimitMs(2000);
  EXPECT_THROW(
      {
        for (;;) con.WaitForKeyOrTicks();
      },
      ScriptExhausted);
}

TEST(Headless, AKeyOnlyWaitJumpsToTheNextKeyDue) {
  HeadlessBackend backend;
  Console con(backend);
  backend.TypeAt(300, Key::Char('q'));
  backend.TypeWhenWaiting(Key::Char('x'), 5000);
  con.WaitForKeyOnly();
  EXPECT_EQ(backend.ElapsedMs(), 300);  // the timed key comes first, in the scripted key's time
  EXPECT_EQ(con.ReadKey(), Key::Char('q'));
  con.WaitForKeyOnly();
  EXPECT_EQ(backend.ElapsedMs(), 5000);
  EXPECT_EQ(con.ReadKey(), Key::Char('x'));
  EXPECT_EQ(backend.KeyWaits(), 2);
  backend.SetIdleLimitMs(2000);
  EXPECT_THROW(
      {
        for (;;) con.WaitForKeyOnly();
      },
      ScriptExhausted);
}

TEST(Headless, TonesAreLoggedInOrderWithTheirTime) {
  HeadlessBackend backend;
  Console con(backend);
  con.Tone(200, 2);
  con.Pause(0.5);
  con.Tone(80, 10);
  ASSERT_EQ(backend.Tones().size(), 2u);
  EXPECT_EQ(backend.Tones()[0].hz, 200);
  EXPECT_EQ(backend.Tones()[1].ticks, 10);
  EXPECT_GT(backend.Tones()[1].at_ms, backend.Tones()[0].at_ms);
}

// A back end restarted with keys still in every queue and its clock moved on plays a script as a
// new one does; and keys typed at a time come in time order even after some were read.
TEST(Headless, ARestartedBackEndPlaysAsANewOne) {
  const auto play = [](HeadlessBackend& backend) {
    Console con(backend);
    backend.TypeAt(900, Key::Char('2'));
    backend.TypeWhenWaiting(Key::Char('s'), 100);
    backend.TypeAt(200, Key::Char('1'));
    std::string keys;
    bool late_typed = false;
    while (backend.KeysLeft() > 0) {
      con.WaitForKeyOrTicks();
      for (Key key = con.ReadKey(); key; key = con.ReadKey()) {
        keys += static_cast<char>(key.code);
        keys += ',';
      }
      if (keys == "s,1," && !late_typed) {
        backend.TypeAt(backend.ElapsedMs() + 10, Key::Char('0'));
        late_typed = true;
      }
    }
    return keys + std::to_string(backend.ElapsedMs()) + "," + std::to_string(backend.KeyWaits());
  };
  HeadlessBackend fresh;
  const std::string expected = play(fresh);
  EXPECT_EQ(expected.substr(0, 8), "s,1,0,2,");

  HeadlessBackend reused(0);
  Console con(reused);
  reused.SetIdleLimitMs(1);
  reused.Type(Key::Char('r'));
  reused.TypeWhenWaiting(Key::Char('w'), 50);
  reused.TypeAt(5000, Key::Char('z'));
  con.Tone(200, 2);
  con.Pause(1.0);
  reused.Restart();
  EXPECT_EQ(reused.KeysLeft(), 0u);
  EXPECT_TRUE(reused.Tones().empty());
  EXPECT_EQ(play(reused), expected);
  EXPECT_EQ(reused.NowMs(), fresh.NowMs());
}

}  // namespace
}  // namespace torvel

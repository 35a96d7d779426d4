#include "console/headless.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keys.h"

namespace torvel {
namespace {

TEST(Headless, TypedAheadKeysWaitAtOnceScriptedOnesComeOnePerWait) {
  HeadlessBackend backend;
  Console con(backend);
  backend.Type("a");
  backend.TypeWhenWaiting("b");
  backend.TypeWhenWaiting(kKeyLeft);
  EXPECT_EQ(con.ReadKey(), "a");
  EXPECT_EQ(con.ReadKey(), "");
  con.WaitForKeyOrTicks();
  EXPECT_EQ(con.ReadKey(), "b");
  EXPECT_EQ(con.ReadKey(), "");
  con.WaitForKeyOrTicks();
  EXPECT_EQ(con.ReadKey(), std::string("\0K", 2));
}

TEST(Headless, IdleWaitsAdvanceOneTickAndPausesReleaseNoScriptedKey) {
  HeadlessBackend backend;
  Console con(backend);
  backend.TypeWhenWaiting("x", 500);
  con.Pause(1.0);  // a pause is not a key wait
  EXPECT_EQ(con.ReadKey(), "");
  const auto before = con.Ticks();
  while (con.ReadKey().empty()) con.WaitForKeyOrTicks();
  EXPECT_NEAR(static_cast<double>(con.Ticks() - before), 500 / 54.925, 1.5);
}

TEST(Headless, TimedKeysArriveDuringPauses) {
  HeadlessBackend backend;
  Console con(backend);
  backend.TypeAt(300, "q");
  con.Pause(1.0);
  EXPECT_EQ(con.ReadKey(), "q");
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
  backend.TypeAt(300, "q");
  backend.TypeWhenWaiting("x", 5000);
  con.WaitForKeyOnly();
  EXPECT_EQ(backend.ElapsedMs(), 300);  // the timed key comes first, in the scripted key's time
  EXPECT_EQ(con.ReadKey(), "q");
  con.WaitForKeyOnly();
  EXPECT_EQ(backend.ElapsedMs(), 5000);
  EXPECT_EQ(con.ReadKey(), "x");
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

TEST(Keys, UpperCasingMapsLettersAndTheLowerExtendedCodes) {
  EXPECT_EQ(UpperKey("j"), "J");
  EXPECT_EQ(UpperKey(ExtendedKey(107)), kKeyLeft);
  EXPECT_EQ(UpperKey(ExtendedKey(109)), kKeyRight);
  EXPECT_EQ(UpperKey(kKeyPgDn), kKeyPgDn);
}

// A back end restarted with keys still in every queue and its clock moved on plays a script as a
// new one does; and keys typed at a time come in time order even after some were read.
TEST(Headless, ARestartedBackEndPlaysAsANewOne) {
  const auto play = [](HeadlessBackend& backend) {
    Console con(backend);
    backend.TypeAt(900, "t2");
    backend.TypeWhenWaiting("s1", 100);
    backend.TypeAt(200, "t1");
    std::string keys;
    bool late_typed = false;
    while (backend.KeysLeft() > 0) {
      con.WaitForKeyOrTicks();
      for (std::string key = con.ReadKey(); !key.empty(); key = con.ReadKey()) keys += key + ",";
      if (keys == "s1,t1," && !late_typed) {
        backend.TypeAt(backend.ElapsedMs() + 10, "t0");
        late_typed = true;
      }
    }
    return keys + std::to_string(backend.ElapsedMs()) + "," + std::to_string(backend.KeyWaits());
  };
  HeadlessBackend fresh;
  const std::string expected = play(fresh);
  EXPECT_EQ(expected.substr(0, 12), "s1,t1,t0,t2,");

  HeadlessBackend reused(0);
  Console con(reused);
  reused.SetIdleLimitMs(1);
  reused.Type("r");
  reused.TypeWhenWaiting("w", 50);
  reused.TypeAt(5000, "z");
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

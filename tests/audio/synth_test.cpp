// The tone synthesis that the audio device plays, measured from its samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <vector>

#include "audio/audio_synth.h"
#include "audio/wave.h"

namespace torvel {
namespace {

using wave::ExpectTones;
using wave::LargestStep;
using wave::Measure;
using wave::Measurement;

constexpr int kRate = 48000;
constexpr double kA = ToneStream::kAmplitude;
constexpr double kMsPerSample = 1000.0 / kRate;

using wave::TicksMs;

// The click, the round-end melody, the faster computer's laid card (half a tick each) and the
// pass hum, queued at once as the game queues them.
const std::vector<ToneRequest> kGameTones = {{200, 2}, {500, 2},   {800, 2},   {500, 2}, {800, 2},
                                             {500, 2}, {400, 0.5}, {700, 0.5}, {80, 10}};

// The longest run of samples near zero strictly inside [from, to).
std::size_t LongestQuietRun(std::span<const float> s, std::size_t from, std::size_t to) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t i = from; i < to; ++i) {
    run = std::abs(s[i]) < 0.5 * kA ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

void ExpectFades(const std::vector<float>& s, const Measurement& m, int rate = kRate) {
  const auto fade = static_cast<std::size_t>(ToneStream::kFadeSeconds * rate);
  const auto ms = static_cast<std::size_t>(rate / 1000);
  EXPECT_LT(std::abs(s[m.first]), 0.02 * kA);
  EXPECT_LT(std::abs(s[m.end - 1]), 0.02 * kA);
  // Half a millisecond into the sound and before its end the level is still well below full...
  for (std::size_t i = 0; i < ms / 2; ++i) {
    EXPECT_LT(std::abs(s[m.first + i]), 0.5 * kA) << "sample " << i << " after the start";
    EXPECT_LT(std::abs(s[m.end - 1 - i]), 0.5 * kA) << "sample " << i << " before the end";
  }
  // ...and from the fade's end on it is full, apart from the wave's own edges.
  const std::size_t full = m.first + fade + 1;
  EXPECT_LE(LongestQuietRun(s, full, m.end - fade - 1), 1U);
}

// At the rate asked for, and at the other rate a device commonly gives instead, where the
// game's half periods are no whole number of samples.
class GameTonesTest : public ::testing::TestWithParam<int> {};

TEST_P(GameTonesTest, SoundInOrderWithTheirFrequenciesAndLengthsAndNoClick) {
  const int rate = GetParam();
  const std::vector<float> s = RenderTones(kGameTones, rate);
  const Measurement m = Measure(s, rate);
  ExpectTones(m, kGameTones, rate);
  EXPECT_LE(LargestStep(s), 2 * kA + 1e-6);
  ExpectFades(s, m, rate);
  double total = 0;
  for (const auto& tone : kGameTones) {
    total += TicksMs(tone.ticks);
  }
  EXPECT_NEAR((m.end - m.first) * 1000.0 / rate, total, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, GameTonesTest, ::testing::Values(48000, 44100));

TEST(ToneStreamTest, ChunkSizeOfTheCallbackChangesNoSample) {
  const std::vector<float> big = RenderTones(kGameTones, kRate, 1024);
  const std::vector<float> odd = RenderTones(kGameTones, kRate, 7);
  ASSERT_GE(big.size(), odd.size());
  EXPECT_TRUE(std::equal(odd.begin(), odd.end(), big.begin()));
  EXPECT_TRUE(std::all_of(big.begin() + static_cast<std::ptrdiff_t>(odd.size()), big.end(),
                          [](float v) { return v == 0; }));
}

// Rounding each tone to whole half periods must not add up: the sound of many tones ends where
// the clock-tick timeline does, within a fraction of the last tone's half period.
TEST(ToneStreamTest, LongRunsOfTonesKeepToTheTickTimeline) {
  std::vector<ToneRequest> tones;
  double total_ms = 0;
  for (int i = 0; i < 300; ++i) {
    tones.push_back({150 + (i * 37) % 700, 1.0 + i % 3});
    total_ms += TicksMs(tones.back().ticks);
  }
  tones.push_back({800, 1});
  total_ms += TicksMs(1);
  const std::vector<float> s = RenderTones(tones, kRate);
  const Measurement m = Measure(s, kRate);
  EXPECT_NEAR((m.end - m.first) * kMsPerSample, total_ms, 1000.0 / (4 * 800) + 0.1);
}

TEST(ToneStreamTest, ToneQueuedAfterSilenceFadesInAgain) {
  ToneQueue queue(8);
  ToneStream stream(queue, kRate);
  std::vector<float> s;
  std::vector<float> buffer(512);
  auto play = [&](int buffers) {
    for (int i = 0; i < buffers; ++i) {
      stream.Fill(buffer);
      s.insert(s.end(), buffer.begin(), buffer.end());
    }
  };
  queue.Push({200, 2}, std::chrono::milliseconds(0));
  play(20);  // the click and about 100 ms of silence
  EXPECT_TRUE(stream.Idle());
  const std::size_t gap = s.size();
  queue.Push({80, 10}, std::chrono::milliseconds(0));
  play(60);
  EXPECT_TRUE(stream.Idle());

  const std::vector<float> click(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(gap));
  const std::vector<float> hum(s.begin() + static_cast<std::ptrdiff_t>(gap), s.end());
  const Measurement mc = Measure(click, kRate);
  const Measurement mh = Measure(hum, kRate);
  ExpectTones(mc, {{200, 2}}, kRate);
  ExpectTones(mh, {{80, 10}}, kRate);
  ExpectFades(click, mc);
  ExpectFades(hum, mh);
  EXPECT_EQ(mh.first, 0U) << "a tone after silence starts in the next sample asked for";
  EXPECT_LE(LargestStep(s), 2 * kA + 1e-6);
}

TEST(ToneStreamTest, StopFadesOutWithinTheFadeAndDropsTheRest) {
  ToneQueue queue(8);
  ToneStream stream(queue, kRate);
  queue.Push({80, 10}, std::chrono::milliseconds(0));
  queue.Push({500, 2}, std::chrono::milliseconds(0));
  std::vector<float> s(4800);  // 100 ms into the hum
  stream.Fill(s);
  EXPECT_FALSE(stream.Idle());
  stream.RequestStop();
  std::vector<float> tail(4800);
  stream.Fill(tail);
  EXPECT_TRUE(stream.Idle());
  const std::size_t fade = static_cast<std::size_t>(ToneStream::kFadeSeconds * kRate);
  EXPECT_GT(std::abs(tail[0]), 0.9 * kA);
  EXPECT_LT(std::abs(tail[fade - 1]), 0.02 * kA);
  EXPECT_TRUE(std::all_of(tail.begin() + static_cast<std::ptrdiff_t>(fade), tail.end(),
                          [](float v) { return v == 0; }));
  std::vector<float> joined(s);
  joined.insert(joined.end(), tail.begin(), tail.end());
  EXPECT_LE(LargestStep(joined), 2 * kA + 1e-6);
}

TEST(ToneQueueTest, PushWaitsOnlyWhileFullAndGivesUpAfterItsLimit) {
  ToneQueue queue(2);
  EXPECT_TRUE(queue.Push({200, 1}, std::chrono::milliseconds(0)));
  EXPECT_TRUE(queue.Push({300, 1}, std::chrono::milliseconds(0)));
  EXPECT_FALSE(queue.Push({400, 1}, std::chrono::milliseconds(0)));
  auto pushed = std::async(std::launch::async, [&] {
    return queue.Push({500, 1}, std::chrono::seconds(10));
  });
  EXPECT_EQ(pushed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(queue.TryPop()->hz, 200);
  EXPECT_TRUE(pushed.get());
  EXPECT_EQ(queue.TryPop()->hz, 300);
  EXPECT_EQ(queue.TryPop()->hz, 500);
  EXPECT_FALSE(queue.TryPop().has_value());
}

}  // namespace
}  // namespace torvel

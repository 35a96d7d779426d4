// Clicks build no backlog: a refused key's click adds nothing while another click waits or sounds;
// melodies keep every tone, and a full queue never makes the game wait.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "audio/audio_synth.h"

namespace torvel {
namespace {

TEST(ClickQueueTest, AClickWaitingOrSoundingMakesTheNextAddNothing) {
  ToneQueue queue(64);
  EXPECT_TRUE(queue.PushClick({200, 2}));
  EXPECT_FALSE(queue.PushClick({200, 2}));  // one waits
  ToneStream stream(queue, 48000);
  std::vector<float> chunk(256);
  stream.Fill(chunk);
  EXPECT_FALSE(queue.PushClick({200, 2}));  // one sounds
  for (int i = 0; i < 100 && !stream.Idle(); ++i) stream.Fill(chunk);
  ASSERT_TRUE(stream.Idle());
  EXPECT_TRUE(queue.PushClick({200, 2}));  // it has ended
  queue.Clear();
  EXPECT_TRUE(queue.PushClick({200, 2}));
}

TEST(ClickQueueTest, MelodiesKeepEveryToneInOrderAndClicksWaitBehindThem) {
  ToneQueue queue(64);
  const std::vector<ToneRequest> melody = {{400, 1}, {800, 1}, {1200, 1}, {400, 1}, {800, 1}};
  for (const auto& tone : melody) EXPECT_TRUE(queue.Push(tone, std::chrono::milliseconds(0)));
  EXPECT_TRUE(queue.PushClick({200, 2}));
  EXPECT_FALSE(queue.PushClick({200, 2}));
  for (const auto& tone : melody) EXPECT_TRUE(queue.Push(tone, std::chrono::milliseconds(0)));
  std::vector<int> order;
  while (const auto tone = queue.TryPop()) order.push_back(tone->hz);
  EXPECT_EQ(order, (std::vector<int>{400, 800, 1200, 400, 800, 200, 400, 800, 1200, 400, 800}));
}

TEST(ToneQueueTest, AFullQueueDropsATonePushedWithoutWaiting) {
  ToneQueue queue(2);
  EXPECT_TRUE(queue.Push({400, 1}, std::chrono::milliseconds(0)));
  EXPECT_TRUE(queue.Push({400, 1}, std::chrono::milliseconds(0)));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.Push({400, 1}, std::chrono::milliseconds(0)));
  EXPECT_FALSE(queue.PushClick({200, 2}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace torvel

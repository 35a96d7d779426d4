// The pure parts of the program's defences: what reaches the terminal from outside, the bounds on
// what it keeps, and the clicks that build no backlog.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/audio_synth.h"
#include "console/key_decoder.h"
#include "console/terminal.h"
#include "console/text.h"
#include "shell/options.h"

namespace torvel {
namespace {

TEST(PrintableTest, ControlsAndBrokenBytesShowAsQuestionMarks) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", "xterm-256color"},
      {"\x1b]2;PWNED\a\x1b[31m", "?]2;PWNED??[31m"},
      {"a\x7f"
       "b",
       "a?b"},
      {"\x9b"
       "31m",
       "?31m"},  // a raw C1 CSI
      {"\xc2\x9b"
       "31m",
       "??31m"},           // the same CSI encoded in UTF-8
      {"\xc2\x85", "??"},  // NEL encoded
      {"caf\xc3\xa9 \xe2\x82\xac \xe2\x99\xa5", "caf\xc3\xa9 \xe2\x82\xac \xe2\x99\xa5"},
      {"\xc2\xa0", "\xc2\xa0"},  // the first code point past C1 stays
      {"\xc0\xaf", "??"},        // an overlong '/'
      {"\xe2\x82", "??"},        // a character cut short
      {"\xed\xa0\x80", "???"},   // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.in;
}

TEST(PrintableTest, ArgumentsInMessagesAreCleanedOfC1ControlsToo) {
  const auto line =
      ParseCommandLine({"--\xc2\x9b"
                        "31m"});
  EXPECT_EQ(line.error.find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(line.error.find("'--??31m'"), std::string::npos) << line.error;
}

TEST(TooSmallLinesTest, ShowsWhatFitsWithoutCuttingAWord) {
  struct Case {
    int columns, lines;
    std::vector<std::string> expected;  // empty: the whole message, wrapped
    bool blank = false;
  };
  const std::vector<Case> cases = {
      {1, 1, {}, true},  {2, 2, {}, true},   {4, 3, {}, true}, {5, 1, {"80x25"}},
      {9, 2, {"80x25"}}, {40, 1, {"80x25"}}, {79, 24, {}},     {40, 12, {}},
  };
  for (const auto& c : cases) {
    const auto shown = TooSmallLines(80, 25, c.columns, c.lines);
    if (c.blank) {
      EXPECT_TRUE(shown.empty()) << c.columns << "x" << c.lines;
    } else if (!c.expected.empty()) {
      EXPECT_EQ(shown, c.expected) << c.columns << "x" << c.lines;
    } else {
      EXPECT_EQ(shown, TooSmallMessage(80, 25, c.columns, c.lines, c.columns))
          << c.columns << "x" << c.lines;
      EXPECT_LE(static_cast<int>(shown.size()), c.lines);
    }
  }
}

TEST(KeyBufferTest, HoldsFifteenKeysAndDropsTheRest) {
  KeyDecoder decoder;
  decoder.Feed(std::string(100000, 'x') + "\x1b[D", 0);
  int keys = 0;
  while (decoder.HasKey()) {
    EXPECT_EQ(decoder.NextKey(), "x");
    ++keys;
  }
  EXPECT_EQ(keys, 15);
  // Once read, the buffer takes keys again.
  decoder.Feed("1", 1);
  EXPECT_EQ(decoder.NextKey(), "1");
}

TEST(ScreenWriterMarginTest, AHugeTerminalCostsBytesButNoTrackedCells) {
  TermStrings strings;
  strings.cup = "\x1b[%i%p1%d;%p2%dH";
  strings.sgr0 = "\x1b[m";
  strings.setaf = "\x1b[3%p1%dm";
  strings.setab = "\x1b[4%p1%dm";
  strings.clear = "\x1b[H\x1b[2J";
  strings.bce = false;
  ScreenWriter writer(strings);
  writer.Resize(2000, 3000, false);
  writer.Track(987, 1460, 25, 80);
  ShownCell blank;
  writer.Clear(blank);
  ShownCell mark = blank;
  mark.ch = L'#';
  writer.Put(987, 1460, mark);
  writer.Put(0, 0, mark);  // a margin: not tracked, so ignored
  const std::string out = writer.Flush();
  const auto spaces = static_cast<std::size_t>(std::count(out.begin(), out.end(), ' '));
  // Every margin cell in grey on black (no background-colour erase), and every tracked cell.
  EXPECT_EQ(spaces, 2000u * 3000u - 1u);
  EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 1);
  EXPECT_TRUE(writer.Flush().empty());
}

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

// The terminal's defences in its pure parts: what it keeps bounded however large the window or the
// type-ahead, and what it shows when the window is too small.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/layout.h"
#include "terminal/screen_writer.h"

namespace torvel {
namespace {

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

}  // namespace
}  // namespace torvel

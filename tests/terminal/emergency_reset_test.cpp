// The terminal's defences in its pure parts: what it keeps bounded however large the window or the
// type-ahead, and what it shows when the window is too small.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/key_print.h"
#include "terminal/emergency_reset.h"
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
    EXPECT_EQ(decoder.NextKey(), Key::Char('x'));
    ++keys;
  }
  EXPECT_EQ(keys, 15);
  // Once read, the buffer takes keys again.
  decoder.Feed("1", 1);
  EXPECT_EQ(decoder.NextKey(), Key::Char('1'));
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

// The give-back a crash sends: what the shell cannot do without comes first, and however long the
// terminal's strings, the bytes are whole parts in order and fit the handlers' buffer.
TEST(EmergencyResetTest, EssentialsFirstAndNoPartCut) {
  const ResetStrings xterm = {"\x1b[?1049l\x1b[23;0;0t", "\x1b[?12l\x1b[?25h",
                              "\x1b[?1006l\x1b[?1000l",  "\x1b(B\x1b[m",
                              "\x1b[?1l\x1b>",           "\x1b[1;25r"};
  const std::string essentials =
      "\x18" + xterm.leave_alternate + xterm.show_cursor + xterm.mouse_off;
  EXPECT_EQ(EmergencyResetBytes(xterm), essentials + xterm.pen + xterm.keypad_off + xterm.margins);
  struct Case {
    const char* what;
    ResetStrings strings;
    std::string bytes;
  };
  ResetStrings long_pen = xterm;
  long_pen.pen = "\x1b(B";
  while (long_pen.pen.size() < 600) long_pen.pen += "\x1b[0m";
  ResetStrings long_margins = xterm;
  long_margins.margins = std::string(kEmergencyResetCapacity, 'r');
  ResetStrings just_fits = xterm;
  just_fits.pen = std::string(kEmergencyResetCapacity - essentials.size(), 'p');
  ResetStrings no_mouse = xterm;
  no_mouse.mouse_off.clear();
  const std::vector<Case> cases = {
      {"a 600-byte sgr0 is left out whole", long_pen,
       essentials + xterm.keypad_off + xterm.margins},
      {"what fits after a long part still goes", long_margins,
       essentials + xterm.pen + xterm.keypad_off},
      {"a part that fills the buffer exactly", just_fits, essentials + just_fits.pen},
      {"no mouse asked for, none switched off", no_mouse,
       "\x18" + xterm.leave_alternate + xterm.show_cursor + xterm.pen + xterm.keypad_off +
           xterm.margins},
  };
  for (const Case& c : cases) {
    const std::string bytes = EmergencyResetBytes(c.strings);
    EXPECT_EQ(bytes, c.bytes) << c.what;
    EXPECT_LE(bytes.size(), kEmergencyResetCapacity) << c.what;
  }
}

}  // namespace
}  // namespace torvel

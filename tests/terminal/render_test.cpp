/*
 * Checks how a PC text-mode picture is turned into something a terminal can show, from single
 * attribute bytes up to the placing of the whole screen. The first half builds attribute bytes,
 * has LookOf translate them for a colour mode and compares the result with a hand-made look, then
 * checks the colour pairs PairOf gives. The second half builds model screens cell by cell and asks
 * RowIsBlank and PlanLayout which rows can go and where the rest lands. The last test covers the
 * message text for a terminal that is too small. The tests share no state.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/screen.h"
#include "console/terminal.h"

namespace torvel {
namespace {

// The foreground runs from 0 to 31: 8 adds brightness and 16 adds blinking, so 20 is blinking red
// (16 + 4). Backgrounds here stay within 0 to 7.
std::uint8_t A(int foreground, int background) {
  return MakeAttribute(foreground, background);
}

// Colours are given in curses numbering, unlike those passed to A. Reverse and hidden keep
// CellLook's defaults, so tests that expect them check the fields directly.
CellLook Look(int foreground, int background, bool bold = false, bool blink = false) {
  CellLook look;
  look.foreground = foreground;
  look.background = background;
  look.bold = bold;
  look.blink = blink;
  return look;
}

// The PC counts blue as 1 and red as 4, curses the other way round. So 1 and 4 trade places, as do
// 3 and 6, while 0, 2, 5 and 7 keep their numbers.
TEST(CellLookTest, PcColoursAreTranslatedToCursesOrder) {
  EXPECT_EQ(LookOf(A(1, 4), ColourMode::kSixteen), Look(COLOR_BLUE, COLOR_RED));
  EXPECT_EQ(LookOf(A(4, 1), ColourMode::kSixteen), Look(COLOR_RED, COLOR_BLUE));
  EXPECT_EQ(LookOf(A(6, 3), ColourMode::kSixteen), Look(COLOR_YELLOW, COLOR_CYAN));
  EXPECT_EQ(LookOf(A(3, 6), ColourMode::kSixteen), Look(COLOR_CYAN, COLOR_YELLOW));
  EXPECT_EQ(LookOf(A(2, 5), ColourMode::kSixteen), Look(COLOR_GREEN, COLOR_MAGENTA));
  EXPECT_EQ(LookOf(A(7, 0), ColourMode::kSixteen), Look(COLOR_WHITE, COLOR_BLACK));
}

TEST(CellLookTest, BrightForegroundIsBrightOnSixteenColoursAndBoldOnEight) {
  EXPECT_EQ(LookOf(A(15, 4), ColourMode::kSixteen), Look(COLOR_WHITE + 8, COLOR_RED));
  EXPECT_EQ(LookOf(A(15, 4), ColourMode::kEight), Look(COLOR_WHITE, COLOR_RED, true));
  EXPECT_EQ(LookOf(A(9, 0), ColourMode::kSixteen), Look(COLOR_BLUE + 8, COLOR_BLACK));
  // Dark grey on black can be seen; bright white on light grey too.
  EXPECT_FALSE(LookOf(A(8, 0), ColourMode::kSixteen).hidden);
  // With eight colours this is black on black plus bold, so comparing the base colours alone would
  // wrongly hide it.
  EXPECT_FALSE(LookOf(A(8, 0), ColourMode::kEight).hidden);
  EXPECT_FALSE(LookOf(A(15, 7), ColourMode::kEight).hidden);
}

TEST(CellLookTest, BlinkingForegroundBlinksUnlessItCannotBeSeen) {
  EXPECT_EQ(LookOf(A(31, 1), ColourMode::kSixteen), Look(COLOR_WHITE + 8, COLOR_BLUE, false, true));
  EXPECT_EQ(LookOf(A(20, 7), ColourMode::kEight), Look(COLOR_RED, COLOR_WHITE, false, true));
  // 16 is black with the blink bit. On black there is nothing to see, so hidden wins and blink is
  // dropped.
  EXPECT_TRUE(LookOf(A(16, 0), ColourMode::kSixteen).hidden);
  EXPECT_FALSE(LookOf(A(16, 0), ColourMode::kSixteen).blink);
}

TEST(CellLookTest, SameForegroundAndBackgroundIsHidden) {
  for (int colour = 0; colour < 8; ++colour) {
    EXPECT_TRUE(LookOf(A(colour, colour), ColourMode::kSixteen).hidden) << colour;
    EXPECT_TRUE(LookOf(A(colour, colour), ColourMode::kEight).hidden) << colour;
  }
  EXPECT_FALSE(LookOf(A(7, 1), ColourMode::kSixteen).hidden);
}

// Only black or dark grey on light grey turns into reverse. Other visible combinations lose their
// colours and keep just bold and blink, so red on light grey reads as normal text. Dark grey on
// black is hidden here, though both colour modes show it.
TEST(CellLookTest, MonochromeShowsOnlyNormalBrightReverseAndBlink) {
  struct Case {
    int foreground, background;
    bool bold, blink, reverse, hidden;
  };
  const Case cases[] = {
      {7, 0, false, false, false, false},  // normal
      {15, 0, true, false, false, false},  // bright
      {0, 7, false, false, true, false},   // reverse: dark on light grey
      {8, 7, false, false, true, false},   // reverse, the bright bit aside
      {0, 0, false, false, false, true},   // black on black stays invisible
      {8, 0, false, false, false, true},   // so does dark grey on black
      {15, 4, true, false, false, false},  // the card back: bright on black
      {4, 7, false, false, false, false},  // red on white: normal text on black
      {15, 7, true, false, false, false},  // white on light grey: bright on black
      {23, 0, false, true, false, false},  // blinking normal
      {31, 1, true, true, false, false},   // blinking bright
      {16, 7, false, true, true, false},   // blinking reverse
      {16, 0, false, false, false, true},  // blinking but invisible
  };
  for (const auto& c : cases) {
    const CellLook look = LookOf(A(c.foreground, c.background), ColourMode::kMono);
    const std::string name = std::to_string(c.foreground) + " on " + std::to_string(c.background);
    EXPECT_EQ(look.bold, c.bold) << name;
    EXPECT_EQ(look.blink, c.blink) << name;
    EXPECT_EQ(look.reverse, c.reverse) << name;
    EXPECT_EQ(look.hidden, c.hidden) << name;
    EXPECT_EQ(PairOf(look, ColourMode::kMono), 0) << name;
  }
}

// Every attribute byte gets a pair within what the terminal has, and two looks share a pair
// only when their colours are the same.
TEST(CellLookTest, PairsFitTheTerminalAndKeepColoursApart) {
  struct Mode {
    ColourMode mode;
    int pairs;
  };
  for (const Mode m : {Mode{ColourMode::kEight, 64}, Mode{ColourMode::kSixteen, 129}}) {
    std::map<int, std::pair<int, int>> colours_of_pair;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int attribute = 0; attribute < 256; ++attribute) {
      const CellLook look = LookOf(static_cast<std::uint8_t>(attribute), m.mode);
      const int pair = PairOf(look, m.mode);
      EXPECT_GE(pair, 0);
      EXPECT_LT(pair, m.pairs) << attribute;
      const auto colours = std::make_pair(look.foreground, look.background);
      // emplace keeps the first colours stored under a pair, so a later attribute with the same
      // pair is compared with them. Bold and blink are left out of the comparison: looks differing
      // only there may share a pair.
      const auto [it, inserted] = colours_of_pair.emplace(pair, colours);
      EXPECT_EQ(it->second, colours) << "pair " << pair << " attribute " << attribute;
    }
  }
}

using Cells = std::array<std::uint16_t, kCells>;

Cells Filled(std::uint8_t attribute) {
  Cells cells;
  cells.fill(static_cast<std::uint16_t>(' ' | (attribute << 8)));
  return cells;
}

// Row and column count from 1, so row 24, column 80 is index 23 * 80 + 79 = 1919. The cast to
// std::uint8_t matters for '\xff': a signed char would extend to all ones and overwrite the
// attribute in the high byte.
void Put(Cells& cells, int row, int column, char c) {
  auto& cell = cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  cell = static_cast<std::uint16_t>((cell & 0xFF00) | static_cast<std::uint8_t>(c));
}

// Changes the attribute in the high byte and keeps the glyph, the counterpart of Put.
void Paint(Cells& cells, int row, int column, std::uint8_t attribute) {
  auto& cell = cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  cell = static_cast<std::uint16_t>((cell & 0xFF) | (attribute << 8));
}

TEST(LayoutTest, RowIsBlankOnlyWithoutGlyphsOnOneBackground) {
  Cells cells = Filled(A(7, 1));
  EXPECT_TRUE(RowIsBlank(cells, 24));
  Put(cells, 24, 80, '.');
  EXPECT_FALSE(RowIsBlank(cells, 24));
  Put(cells, 24, 80, '\0');
  EXPECT_TRUE(RowIsBlank(cells, 24));
  Put(cells, 24, 80, '\xff');
  EXPECT_TRUE(RowIsBlank(cells, 24));
  // Column 80 still holds 0xFF, which counts as blank, so the differing background alone makes the
  // row count as used.
  Paint(cells, 24, 1, A(7, 4));
  EXPECT_FALSE(RowIsBlank(cells, 24));
  // A foreground change on blank cells shows nothing.
  Paint(cells, 25, 40, A(14, 1));
  EXPECT_TRUE(RowIsBlank(cells, 25));
}

TEST(LayoutTest, LargerTerminalCentresAllRows) {
  const Cells cells = Filled(A(7, 0));
  const Layout exact = PlanLayout(cells, 25, 80);
  EXPECT_TRUE(exact.fits);
  EXPECT_EQ(exact.top, 0);
  EXPECT_EQ(exact.left, 0);
  EXPECT_EQ(exact.dropped_row, 0);
  const Layout large = PlanLayout(cells, 40, 120);
  EXPECT_TRUE(large.fits);
  // Spare space is halved and rounded down: (40 - 25) / 2 = 7 and (120 - 80) / 2 = 20. A single
  // spare row or column therefore goes below or to the right, leaving top at 0 for 26 lines.
  EXPECT_EQ(large.top, 7);
  EXPECT_EQ(large.left, 20);
  EXPECT_EQ(large.dropped_row, 0);
  EXPECT_EQ(PlanLayout(cells, 26, 81).top, 0);
}

TEST(LayoutTest, TwentyFourRowsLeaveOutTheBlankRow) {
  Cells cells = Filled(A(15, 1));
  // One glyph is enough to keep a row from being blank, which leaves only rows 24 and 25 as
  // candidates.
  for (int row = 1; row <= 23; ++row) Put(cells, row, 1, 'x');
  // Both 24 and 25 blank: 25 goes, as on the title screen.
  EXPECT_EQ(PlanLayout(cells, 24, 80).dropped_row, 25);
  // Row 25 in use, 24 blank: 24 goes, as on the game screen.
  Put(cells, 25, 10, 'S');
  Layout layout = PlanLayout(cells, 24, 80);
  EXPECT_TRUE(layout.fits);
  EXPECT_EQ(layout.dropped_row, 24);
  EXPECT_EQ(layout.need_rows, 24);
  EXPECT_EQ(layout.top, 0);
  EXPECT_EQ(PlanLayout(cells, 24, 100).left, 10);
  // Neither blank: the 25th row is needed.
  Put(cells, 24, 10, 'x');
  layout = PlanLayout(cells, 24, 80);
  EXPECT_FALSE(layout.fits);
  EXPECT_EQ(layout.need_rows, 25);
  EXPECT_TRUE(PlanLayout(cells, 25, 80).fits);
}

TEST(LayoutTest, SmallerTerminalDoesNotFit) {
  const Cells cells = Filled(A(7, 0));
  EXPECT_FALSE(PlanLayout(cells, 40, 79).fits);
  EXPECT_FALSE(PlanLayout(cells, 23, 200).fits);
  EXPECT_FALSE(PlanLayout(cells, 0, 0).fits);
  // The model is entirely blank, so one row could be left out and 24 would do; 23 is still one
  // short.
  EXPECT_EQ(PlanLayout(cells, 23, 80).need_rows, 24);
}

TEST(LayoutTest, TooSmallMessageNamesBothSizesAndFitsTheWidth) {
  // The sizes go columns first, the needed one before the actual one, then the wrapping width.
  // PlanLayout takes lines first.
  const auto wide = TooSmallMessage(80, 25, 60, 20, 60);
  std::string all;
  for (const auto& line : wide) {
    EXPECT_LE(line.size(), 60u) << line;
    // The space between joined lines means a size broken across two lines would not be found
    // below.
    all += line + " ";
  }
  EXPECT_NE(all.find("80x25"), std::string::npos) << all;
  EXPECT_NE(all.find("60x20"), std::string::npos) << all;
  for (const auto& line : TooSmallMessage(80, 24, 7, 3, 7)) EXPECT_LE(line.size(), 7u) << line;
  EXPECT_FALSE(TooSmallMessage(80, 24, 1, 1, 1).empty());
}

}  // namespace
}  // namespace torvel

// Where the 80x25 model stands in the terminal, and what a too-small terminal shows.
#include "terminal/layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"

namespace torvel {
namespace {

std::uint8_t A(int foreground, int background) {
  return MakeAttribute(foreground, background);
}

using Cells = std::array<std::uint16_t, kCells>;

// A cell keeps its character in the low byte and its attribute in the high byte, as in PC text
// memory. This fills the screen with spaces of one attribute.
Cells Filled(std::uint8_t attribute) {
  Cells cells;
  cells.fill(static_cast<std::uint16_t>(' ' | (attribute << 8)));
  return cells;
}

void Put(Cells& cells, int row, int column, char c) {
  // Rows and columns count from 1, so row 24, column 80 is index 23 * 80 + 79 = 1919.
  auto& cell = cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  // Keeps the attribute. The cast to an unsigned byte matters for '\xff': where char is signed, it
  // would otherwise widen to a negative number and overwrite the high byte.
  cell = static_cast<std::uint16_t>((cell & 0xFF00) | static_cast<std::uint8_t>(c));
}

void Paint(Cells& cells, int row, int column, std::uint8_t attribute) {
  auto& cell = cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  // The counterpart of Put: the character stays and the attribute changes.
  cell = static_cast<std::uint16_t>((cell & 0xFF) | (attribute << 8));
}

TEST(LayoutTest, RowIsBlankOnlyWithoutGlyphsOnOneBackground) {
  Cells cells = Filled(A(7, 1));
  EXPECT_TRUE(RowIsBlank(cells, 24));
  Put(cells, 24, 80, '.');
  EXPECT_FALSE(RowIsBlank(cells, 24));
  Put(cells, 24, 80, '\0');
  EXPECT_TRUE(RowIsBlank(cells, 24));
  // Codes 0 and 255 have no visible glyph in the PC character set, so they count as blank like a
  // space.
  Put(cells, 24, 80, '\xff');
  EXPECT_TRUE(RowIsBlank(cells, 24));
  // One cell on another background is enough to make the row visible, though it holds no glyph.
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
  // Half of what is left over: (40 - 25) / 2 = 7 after rounding down, and (120 - 80) / 2 = 20.
  EXPECT_EQ(large.top, 7);
  EXPECT_EQ(large.left, 20);
  EXPECT_EQ(large.dropped_row, 0);
  // A single spare row rounds down to 0, so it ends up below the picture.
  EXPECT_EQ(PlanLayout(cells, 26, 81).top, 0);
}

TEST(LayoutTest, TwentyFourRowsLeaveOutTheBlankRow) {
  Cells cells = Filled(A(15, 1));
  // Rows 1 to 23 are put in use so that only 24 and 25 can be left out.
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
  // Leaving out a row does not change the centring across: (100 - 80) / 2 = 10.
  EXPECT_EQ(PlanLayout(cells, 24, 100).left, 10);
  // Neither blank: the 25th row is needed.
  Put(cells, 24, 10, 'x');
  // A layout that does not fit still reports the rows it needs, which the message to the player
  // can use.
  layout = PlanLayout(cells, 24, 80);
  EXPECT_FALSE(layout.fits);
  EXPECT_EQ(layout.need_rows, 25);
  EXPECT_TRUE(PlanLayout(cells, 25, 80).fits);
}

TEST(LayoutTest, SmallerTerminalDoesNotFit) {
  // An entirely blank screen is the easiest to fit, and even then one row at most is dropped: 23
  // rows are too few and 24 are asked for.
  const Cells cells = Filled(A(7, 0));
  EXPECT_FALSE(PlanLayout(cells, 40, 79).fits);
  EXPECT_FALSE(PlanLayout(cells, 23, 200).fits);
  EXPECT_FALSE(PlanLayout(cells, 0, 0).fits);
  EXPECT_EQ(PlanLayout(cells, 23, 80).need_rows, 24);
}

TEST(LayoutTest, TooSmallMessageNamesBothSizesAndFitsTheWidth) {
  // The arguments are the size needed, the size there is, and the width to wrap to, with columns
  // before rows.
  const auto wide = TooSmallMessage(80, 25, 60, 20, 60);
  std::string all;
  for (const auto& line : wide) {
    EXPECT_LE(line.size(), 60u) << line;
    // Lines are joined with a space so that the searches below do not depend on where the text
    // wraps.
    all += line + " ";
  }
  EXPECT_NE(all.find("80x25"), std::string::npos) << all;
  EXPECT_NE(all.find("60x20"), std::string::npos) << all;
  // It says what to do about it.
  EXPECT_NE(all.find("groter"), std::string::npos) << all;
  EXPECT_NE(all.find("Ctrl-C"), std::string::npos) << all;
  // Seven is the length of the longest words, such as "venster" and "Ctrl-C.", so here they just
  // fit.
  for (const auto& line : TooSmallMessage(80, 24, 7, 3, 7)) EXPECT_LE(line.size(), 7u) << line;
  // A terminal one column wide gets it a character a line, none left out.
  std::string letters;
  for (const auto& line : TooSmallMessage(80, 24, 1, 1, 1)) {
    EXPECT_EQ(line.size(), 1u) << line;
    letters += line;
  }
  // The spaces are gone because the text breaks at them; every other character is kept in order.
  EXPECT_EQ(letters,
            "Hetvensteristeklein:Torvelheeft80x24tekensnodig,ditvensteris1x1.Maakhetvenster"
            "groter,ofstopmetCtrl-C.");
  EXPECT_EQ(TooSmallMessage(80, 25, 60, 20, 1000),
            std::vector<std::string>{"Het venster is te klein: Torvel heeft 80x25 tekens nodig, "
                                     "dit venster is 60x20. Maak het venster groter, of stop met "
                                     "Ctrl-C."});
}

TEST(TooSmallLinesTest, ShowsWhatFitsWithoutCuttingAWord) {
  struct Case {
    int columns, lines;
    std::vector<std::string> expected;  // empty: the whole message, wrapped
    // Needed beside expected, whose empty value already stands for the whole message.
    bool blank = false;
  };
  // "80x25" takes five columns, so four columns show nothing and five show the size alone. At 40
  // columns one line is too few for the message and gives the size, while twelve lines hold it
  // all.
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
      // The comparison above would also pass for a message taller than the window, so the height
      // is checked separately.
      EXPECT_LE(static_cast<int>(shown.size()), c.lines);
    }
  }
}

}  // namespace
}  // namespace torvel

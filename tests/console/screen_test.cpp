#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless.h"
#include "console/text.h"

namespace torvel {
namespace {

TEST(Cp437, ReadableGlyphsBecomeTheirCodes) {
  struct Case {
    const char* text;
    int code;
  };
  const std::vector<Case> cases = {{"H", 72},  {"░", 176}, {"▓", 178}, {"█", 219}, {"▐", 222},
                                   {"▌", 221}, {"═", 205}, {"╔", 201}, {"─", 196}, {"┌", 218},
                                   {"♥", 3},   {"♦", 4},   {"♣", 5},   {"♠", 6},   {"↑", 24}};
  for (const auto& c : cases) {
    const std::string codes = Utf8ToCp437(c.text);
    ASSERT_EQ(codes.size(), 1u) << c.text;
    EXPECT_EQ(static_cast<unsigned char>(codes[0]), c.code) << c.text;
    EXPECT_EQ(EncodeUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(c.code))), c.text);
  }
}

TEST(Cp437, TextConstantsConvertAtCompileTimeAsPrintDoes) {
  static constexpr Cp437Text kFrame{"╔═♥H"};
  static_assert(kFrame.view() == std::string_view("\xC9\xCD\x03H", 4));
  EXPECT_EQ(std::string(kFrame.view()), Utf8ToCp437("╔═♥H"));
  static constexpr Cp437Text kEmpty{""};
  static_assert(kEmpty.view().empty());
}

TEST(Cp437, EveryCodeRoundTripsThroughItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    if (code == 32) continue;  // code 0 also shows as a blank
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code) << code;
  }
  EXPECT_EQ(Utf8ToCp437("\xff\xc3"), "??");  // malformed bytes never pass through raw
  EXPECT_EQ(Utf8ToCp437("€"), "?");          // no glyph in the set
}

// Background times 16 plus foreground; a foreground of 16-31 or a background of 8-15 blinks.
TEST(MakeAttribute, ColoursAndEitherBlinkBit) {
  struct Case {
    int foreground, background, attribute;
  };
  for (const Case& c : std::vector<Case>{{0, 0, 0x00},
                                         {15, 4, 0x4F},
                                         {31, 4, 0xCF},
                                         {7, 9, 0x97},
                                         {20, 12, 0xC4},
                                         {16, 8, 0x80},
                                         {14, 7, 0x7E}}) {
    EXPECT_EQ(MakeAttribute(c.foreground, c.background), c.attribute)
        << c.foreground << " on " << c.background;
  }
}

class ScreenTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Console con{backend};
};

TEST_F(ScreenTest, PrintStoresCodesAndAttributes) {
  con.SetColor(15, 4);
  con.Locate(3, 10);
  con.Print("H░");
  EXPECT_EQ(con.CharAt(3, 10), 72);
  EXPECT_EQ(con.CharAt(3, 11), 176);
  EXPECT_EQ(con.AttrAt(3, 10), 4 * 16 + 15);
  EXPECT_EQ(con.CursorRow(), 3);
  EXPECT_EQ(con.CursorColumn(), 12);
  con.SetColor(31, 4);  // a blinking foreground sets bit 7
  con.Print("x");
  EXPECT_EQ(con.AttrAt(3, 12), 128 + 4 * 16 + 15);
}

// Runs of codes that fit their row are written several cells a step, the last step
// overlapping the one before: every cell must come out right, and the screen counts a change
// exactly when one of them differs, wherever it lies in the run.
TEST_F(ScreenTest, RunsOfEveryLengthWriteEachCellAndCountAChangeOnlyWhenOneDiffers) {
  for (int length = 1; length <= 80; ++length) {
    for (const int column : {1, 81 - length}) {
      std::string codes;
      for (int k = 0; k < length; ++k) codes += static_cast<char>('A' + k % 26);
      con.SetColor(7, 0);
      con.ClearScreen();
      con.SetColor(14, 1);
      con.Locate(5, column);
      con.PrintCodes(codes);
      for (int k = 0; k < length; ++k) {
        ASSERT_EQ(con.CharAt(5, column + k), 'A' + k % 26) << length << " at " << column;
        ASSERT_EQ(con.AttrAt(5, column + k), 1 * 16 + 14) << length << " at " << column;
      }
      if (column > 1) {
        ASSERT_EQ(con.CharAt(5, column - 1), ' ') << length;
      }
      if (column + length <= 80) {
        ASSERT_EQ(con.CharAt(5, column + length), ' ') << length;
      }
      // Written again, the same run changes nothing; one cell different anywhere is a change.
      for (int differing = -1; differing < length; ++differing) {
        std::string again = codes;
        if (differing >= 0) again[static_cast<std::size_t>(differing)] = '#';
        const std::uint64_t version = con.screen().Version();
        con.Locate(5, column);
        con.PrintCodes(again);
        EXPECT_EQ(con.screen().Version() != version, differing >= 0)
            << length << " at " << column << ", cell " << differing;
        con.Locate(5, column);
        con.PrintCodes(codes);
      }
    }
  }
}

// A picture counts a change on exactly the rows where a cell differs, and marks only the blocks
// it covers there: the back ends send those rows and the table's notes redraw those places.
TEST_F(ScreenTest, APictureMarksOnlyTheRowsAndBlocksItChanged) {
  CellPicture<7, 5> picture;
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 7; ++k)
      picture.At(r, k) = MakeCell(static_cast<std::uint8_t>('a' + r * 7 + k), 0x1E);
  for (const int column : {1, 10, 13, 74}) {
    con.ClearScreen();
    con.DrawPicture(3, column, picture);
    EXPECT_EQ(con.CharAt(7, column + 6), 'a' + 34) << column;
    for (int differing = -1; differing < 35; ++differing) {
      CellPicture<7, 5> again = picture;
      if (differing >= 0) again.cells[static_cast<std::size_t>(differing)] = MakeCell('#', 0x1E);
      con.ForgetChangedBlocks();
      std::array<std::uint64_t, kRows> versions{};
      for (int row = 1; row <= kRows; ++row) versions[row - 1] = con.screen().RowVersion(row);
      const std::uint64_t version = con.screen().Version();
      con.DrawPicture(3, column, again);
      EXPECT_EQ(con.screen().Version() != version, differing >= 0) << column << " " << differing;
      for (int row = 1; row <= kRows; ++row) {
        const bool changed = differing >= 0 && row == 3 + differing / 7;
        EXPECT_EQ(con.screen().RowVersion(row) != versions[row - 1], changed)
            << column << " " << differing << " row " << row;
        EXPECT_EQ(con.screen().ChangedBlocks(row),
                  changed ? BlocksOfColumns(column, column + 6) : 0u)
            << column << " " << differing << " row " << row;
      }
      con.DrawPicture(3, column, picture);
    }
  }
}

// Drawn at the cursor, a picture leaves the cursor where writing its lines would: inside it, or
// just right of it, in column 80 at most.
TEST_F(ScreenTest, APictureAtTheCursorMovesTheCursorFromItsCorner) {
  CellPicture<7, 5> picture;
  picture.cells.fill(MakeCell('x', 0x07));
  con.Locate(2, 5);
  con.DrawPictureHere<3, 6>(picture);
  EXPECT_EQ(con.CharAt(2, 5), 'x');
  EXPECT_EQ(con.CursorRow(), 5);
  EXPECT_EQ(con.CursorColumn(), 11);
  con.Locate(20, 74);
  con.DrawPictureHere<4, 7>(picture);
  EXPECT_EQ(con.CharAt(24, 80), 'x');
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.CursorColumn(), 80);
  con.SetColor(7, 1);
  con.Locate(20, 10);
  con.BlankAreaHere<4, 7, 7, 5>();
  EXPECT_EQ(con.CharAt(24, 16), ' ');
  EXPECT_EQ(con.AttrAt(24, 16), 1 * 16 + 7);
  EXPECT_EQ(con.CharAt(24, 17), ' ');
  EXPECT_EQ(con.AttrAt(24, 17), 0x07);
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.CursorColumn(), 17);
}

TEST_F(ScreenTest, OutputWrapsAfterColumn80) {
  con.Locate(5, 79);
  con.Print("abc");
  EXPECT_EQ(con.CharAt(5, 79), 'a');
  EXPECT_EQ(con.CharAt(5, 80), 'b');
  EXPECT_EQ(con.CharAt(6, 1), 'c');
  // Exactly 80 characters and a line end take one row, not two.
  con.Locate(8, 1);
  con.PrintLine(Repeat("x", 80));
  EXPECT_EQ(con.CursorRow(), 9);
  EXPECT_EQ(con.CursorColumn(), 1);
}

TEST_F(ScreenTest, LineEndOnRow24ScrollsRowsOneTo24Only) {
  con.Locate(1, 1);
  con.Print("top");
  con.Locate(24, 1);
  con.Print("bottom");
  con.Locate(25, 1);
  con.Print("fixed");
  con.SetColor(7, 1);
  con.Locate(24, 7);
  con.PrintLine();
  EXPECT_EQ(con.CharAt(1, 1), ' ');  // "top" scrolled away
  EXPECT_EQ(con.CharAt(23, 1), 'b');
  EXPECT_EQ(con.CharAt(24, 1), ' ');
  EXPECT_EQ(con.AttrAt(24, 1), 1 * 16 + 7);  // blanked in the current colours
  EXPECT_EQ(con.CharAt(25, 1), 'f');         // row 25 never moves
  EXPECT_EQ(con.CursorRow(), 24);
  // A line end on row 25 scrolls as well and continues on row 24.
  con.Locate(25, 10);
  con.PrintLine();
  EXPECT_EQ(con.CharAt(22, 1), 'b');
  EXPECT_EQ(con.CharAt(25, 1), 'f');
  EXPECT_EQ(con.CursorRow(), 24);
}

TEST_F(ScreenTest, ClearAndSaveRestoreCopyEveryCell) {
  con.SetColor(2, 3);
  con.ClearScreen();
  EXPECT_EQ(con.AttrAt(25, 80), 3 * 16 + 2);
  EXPECT_EQ(con.CursorRow(), 1);
  con.Locate(12, 40);
  con.Print("Torvel");
  ScreenCells saved{};
  con.CopyScreenOut(saved);
  EXPECT_EQ(saved[11 * 80 + 39] & 0xFF, 'T');
  EXPECT_EQ(saved[11 * 80 + 39] >> 8, 3 * 16 + 2);
  con.SetColor(7, 0);
  con.ClearScreen();
  con.CopyScreenIn(saved);
  EXPECT_EQ(con.screen().RowText(12).substr(39, 6), "Torvel");
  EXPECT_EQ(con.AttrAt(12, 40), 3 * 16 + 2);
}

}  // namespace
}  // namespace torvel

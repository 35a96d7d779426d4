/*
 * Checks the seven help pages at two levels: InstructionPage drawing one page on a prepared
 * screen, and ShowInstructions paging through them under scripted keys. Each test queues its keys
 * first and then calls ShowInstructions, whose script ends with Esc so that the call returns. The
 * recorded screens, the click count and the final screen are examined afterwards. Pages drawn
 * alone serve as the expected text for the pager, while a table of rows and headings checks the
 * drawing itself. Rows, columns and pages count from 1.
 */
#include "help/instructions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/text.h"
#include "support/recorded_game.h"

namespace torvel::testing {
namespace {

// The rows each page writes, headings and underlines included, and its heading if it has one.
struct PageLayout {
  std::set<int> rows;
  std::string heading;
};
// Indexed by page minus one. A page with a heading has it in row 5 and the underline in row 6, so
// both rows are listed; rows absent from a set must stay unwritten.
const std::vector<PageLayout> kLayout = {
    {{5, 6, 7, 8, 10, 11, 12, 13, 15, 17, 18, 19, 20}, "ALGEMEEN"},
    {{5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 17, 18, 19, 20}, "SPELREGELS"},
    {{5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18, 19, 20}, ""},
    {{5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20}, ""},
    {{6, 7, 8, 9, 11, 12, 14, 15, 16, 17}, ""},
    {{5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20}, "BEDIENING COMPUTER"},
    {{5, 6, 7, 8, 9, 11, 12, 13, 15, 16, 18, 20}, ""},
};

// 19 characters and 52 blanks make 71, the width of the panel from column 5 to column 75.
const std::string kHeader = " INSTRUKTIES TORVEL" + std::string(52, ' ');
const std::string kFooter =
    " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ";

// Columns of `row` that `InstructionPage` wrote, told by their colour: it prints in the
// colour in effect, which differs from the cleared screen's.
struct Written {
  int first = 0;
  int last = 0;
};
// Since columns start at 1, a zero `first` means the row holds nothing in `ink`. A line in columns
// 7 to 20 gives first 7 and last 20. A hole in the line is reported as a failure here, but
// scanning goes on and the span still runs to the last inked column.
Written WrittenSpan(const Cells& cells, int row, int ink) {
  Written w;
  for (int column = 1; column <= 80; ++column) {
    if (AttrOf(cells, row, column) != ink) continue;
    if (w.first == 0) w.first = column;
    EXPECT_TRUE(w.last == 0 || w.last == column - 1) << "gap in row " << row;
    w.last = column;
  }
  return w;
}

TEST(InstructionPage, EveryLineAtColumnSevenOnItsRowsWithinThePanel) {
  for (int page = 1; page <= 7; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const PageLayout& layout = kLayout[static_cast<std::size_t>(page - 1)];
    RecordedGame t;
    // The clearing colour must differ from `ink`, or blank cells would count as written and every
    // row would seem full.
    t.con.SetColor(7, 0);
    t.con.ClearScreen();
    const int ink = AttrPair(15, 2);
    t.con.SetColor(15, 2);
    InstructionPage(t.game, page);
    const Cells cells = CellsOf(t.con);
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const Written w = WrittenSpan(cells, row, ink);
      if (!layout.rows.contains(row)) {
        EXPECT_EQ(w.first, 0);
        continue;
      }
      // Stops the test when the row is empty or starts elsewhere, because the length and the text
      // checks below rely on a real span.
      ASSERT_EQ(w.first, 7);
      const int length = w.last - w.first + 1;
      // 69 cells from column 7 end at column 75, the panel's last column.
      EXPECT_LE(length, 69);
      EXPECT_NE(TextOf(cells, row, 7, 1), " ");
      EXPECT_NE(TextOf(cells, row, w.last, 1), " ") << "trailing blank";
      EXPECT_EQ(TextOf(cells, row, 7, length).find("  "), std::string::npos) << "double blank";
    }
    EXPECT_EQ(t.con.screen().Attribute(), ink) << "a page sets no colour of its own";
    if (!layout.heading.empty()) {
      const int length = static_cast<int>(layout.heading.size());
      // Reading one cell beyond the heading proves that it ends there: for ALGEMEEN, nine cells
      // with the ninth blank. The underline is held to the same length.
      EXPECT_EQ(TextOf(cells, 5, 7, length + 1), layout.heading + " ");
      EXPECT_EQ(TextOf(cells, 6, 7, length + 1), Repeat("═", length) + " ");
    } else {
      EXPECT_NE(TextOf(cells, 6, 7, 1), "═") << "no underline without a heading";
    }
  }
}

TEST(InstructionPage, LastPageClosesWithTheWish) {
  RecordedGame t;
  t.con.ClearScreen();
  InstructionPage(t.game, 7);
  EXPECT_EQ(TextOf(CellsOf(t.con), 20, 7, 38), "Wij wensen U veel plezier met TORVEL. ");
}

// Pages forward through all seven and back, as the player sees them.
std::vector<Cells> PageThroughAll(RecordedGame& t) {
  // Six steps forward and six back show 1 to 7 and then 6 to 1, thirteen screens in all. Esc is
  // pressed on page 1.
  for (int i = 0; i < 6; ++i) t.backend.TypeWhenWaiting(kKeyPgDn);
  for (int i = 0; i < 6; ++i) t.backend.TypeWhenWaiting(kKeyPgUp);
  t.backend.TypeWhenWaiting(kKeyEsc);
  ShowInstructions(t.game);
  return t.backend.Shown();
}

// The page as InstructionPage alone draws it, in the pager's text colour.
Cells PageAlone(bool monochrome, int page) {
  RecordedGame t(monochrome);
  // Only the text of the result compares with the pager's whole panel: the blank cells here keep 7
  // on 0, whereas the pager clears its panel in the text colour.
  t.con.SetColor(7, 0);
  t.con.ClearScreen();
  if (monochrome) {
    t.con.SetColor(15, 0);
  } else {
    t.con.SetColor(15, 2);
  }
  InstructionPage(t.game, page);
  return CellsOf(t.con);
}

TEST(ShowInstructions, BarsFrameAndEveryPageInBothColourModes) {
  for (const bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    const int bar = monochrome ? AttrPair(0, 7) : AttrPair(15, 0);
    const int text = monochrome ? AttrPair(15, 0) : AttrPair(15, 2);
    // In monochrome the frame and the text share one attribute, so there the characters checked at
    // column 76 are what tell the frame from the panel.
    const int frame = monochrome ? AttrPair(15, 0) : AttrPair(15, 4);
    RecordedGame t(monochrome);
    const std::vector<Cells> shown = PageThroughAll(t);
    ASSERT_EQ(shown.size(), 13u);
    EXPECT_EQ(t.Clicks(), 0);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      // The way back mirrors the way out: index 6 is page 7, index 7 is page 6 and index 12 is
      // page 1.
      const int page = i < 7 ? static_cast<int>(i) + 1 : 13 - static_cast<int>(i);
      SCOPED_TRACE("page " + std::to_string(page));
      const Cells& cells = shown[i];
      EXPECT_EQ(TextOf(cells, 3, 5, 71), kHeader);
      EXPECT_EQ(TextOf(cells, 22, 5, 71), kFooter);
      for (int column = 5; column <= 75; ++column) {
        EXPECT_EQ(AttrOf(cells, 3, column), bar);
        EXPECT_EQ(AttrOf(cells, 22, column), bar);
      }
      for (int row = 2; row <= 23; ++row) {
        EXPECT_EQ(AttrOf(cells, row, 4), frame);
        EXPECT_EQ(AttrOf(cells, row, 76), frame);
        // The frame's right side followed by three cells of the shaded background, with corners in
        // rows 2 and 23.
        EXPECT_EQ(TextOf(cells, row, 76, 4), row == 2 ? "╗░░░" : row == 23 ? "╝░░░" : "║░░░");
      }
      // Between the bars: the page's own lines on the cleared panel, nothing else.
      const Cells alone = PageAlone(monochrome, page);
      for (int row = 4; row <= 21; ++row) {
        EXPECT_EQ(TextOf(cells, row, 5, 71), TextOf(alone, row, 5, 71)) << "row " << row;
        for (int column = 5; column <= 75; ++column)
          EXPECT_EQ(AttrOf(cells, row, column), text) << "row " << row << " column " << column;
      }
      EXPECT_EQ(TextOf(cells, 25, 1, 80), std::string(80, ' '));
    }
    // Both strings are plain ASCII, so their byte count equals the number of cells they fill.
    EXPECT_EQ(kHeader.size(), 71u);
    EXPECT_EQ(kFooter.size(), 71u);
  }
}

TEST(ShowInstructions, NoPageBeforeTheFirstOrAfterTheLast) {
  RecordedGame t;
  t.backend.TypeWhenWaiting(kKeyPgUp);
  for (int i = 0; i < 6; ++i) t.backend.TypeWhenWaiting(kKeyPgDn);
  t.backend.TypeWhenWaiting(kKeyPgDn);
  t.backend.TypeWhenWaiting(kKeyEsc);
  ShowInstructions(t.game);
  // One click for PgUp on page 1 and one for PgDn on page 7. Neither adds a screen, which leaves
  // seven for the seven pages.
  EXPECT_EQ(t.Clicks(), 2);
  ASSERT_EQ(t.backend.Shown().size(), 7u);
  EXPECT_EQ(TextOf(t.backend.Shown().back(), 20, 7, 37), "Wij wensen U veel plezier met TORVEL.");
  // Leaving with Esc does not clear or restore anything; the last page stays on the screen for the
  // caller.
  EXPECT_EQ(CellsOf(t.con), t.backend.Shown().back());
}

TEST(ShowInstructions, EveryOtherKeyClicksAndTurnsNoPage) {
  const std::vector<Key> others = {kKeyLeft,
                                   kKeyRight,
                                   kKeyUp,
                                   kKeyDown,
                                   kKeyHome,
                                   kKeyEnd,
                                   kKeyEnter,
                                   kKeySpace,
                                   Key::Char('a'),
                                   Key::Char('Q'),
                                   Key::Char('1'),
                                   Key::Char('9'),
                                   Key::Scan(kScanF1),
                                   Key::Scan(kScanInsert),
                                   Key::Scan(kScanDelete)};
  RecordedGame t;
  // From page 2 a turn in either direction is possible, so a key wrongly taken for PgUp or PgDn
  // would add a third screen.
  t.backend.TypeWhenWaiting(kKeyPgDn);
  for (const auto& key : others) t.backend.TypeWhenWaiting(key);
  t.backend.TypeWhenWaiting(kKeyEsc);
  ShowInstructions(t.game);
  EXPECT_EQ(t.Clicks(), static_cast<int>(others.size()));
  EXPECT_EQ(t.backend.Shown().size(), 2u);
  EXPECT_EQ(TextOf(CellsOf(t.con), 5, 7, 10), "SPELREGELS");
}

// Rows 4 to 21, the page area, as text.
std::string PageArea(const Cells& cells) {
  std::string area;
  for (int row = 4; row <= 21; ++row) area += TextOf(cells, row, 5, 71) + "\n";
  return area;
}

TEST(ShowInstructions, EscReturnsFromAnyPageAndEachCallStartsAtPageOne) {
  RecordedGame t;
  // One game serves all seven calls, going down from page 7, so a page remembered from the
  // previous call would show up as a wrong first screen.
  for (int page = 7; page >= 1; --page) {
    SCOPED_TRACE("page " + std::to_string(page));
    for (int i = 1; i < page; ++i) t.backend.TypeWhenWaiting(kKeyPgDn);
    t.backend.TypeWhenWaiting(kKeyEsc);
    // Screens pile up over the calls; this index is where the coming call's first one will land.
    const std::size_t before = t.backend.Shown().size();
    ShowInstructions(t.game);
    EXPECT_EQ(t.backend.KeysLeft(), 0u);
    ASSERT_GT(t.backend.Shown().size(), before);
    EXPECT_EQ(PageArea(t.backend.Shown()[before]), PageArea(PageAlone(false, 1)));
    EXPECT_EQ(PageArea(CellsOf(t.con)), PageArea(PageAlone(false, page)));
  }
  EXPECT_EQ(t.Clicks(), 0);
}

TEST(ShowInstructions, KeysTypedWhileAPageIsDrawnAreDropped) {
  RecordedGame t;
  // Typed while the frame and page 1 were drawn.
  for (int i = 0; i < 4; ++i) t.backend.Type(kKeyPgDn);
  // A held PgDn: each press repeats three times before the next page is drawn.
  t.backend.HoldKey(kKeyPgDn, 3);
  t.backend.TypeWhenWaiting(kKeyPgDn);
  t.backend.TypeWhenWaiting(kKeyPgDn);
  t.backend.TypeWhenWaiting(kKeyEsc);
  ShowInstructions(t.game);
  EXPECT_EQ(t.Clicks(), 0);
  // Only the two presses made at a wait count: page 1, 2, 3. Had the four early ones been kept,
  // the pager would have run on past page 3.
  ASSERT_EQ(t.backend.Shown().size(), 3u);
  EXPECT_EQ(PageArea(CellsOf(t.con)), PageArea(PageAlone(false, 3)));
}

}  // namespace
}  // namespace torvel::testing

#include "terminal/mouse_map.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/text.h"
#include "support/key_print.h"
#include "terminal/button_watch.h"

namespace torvel {
namespace {

using Cells = std::array<std::uint16_t, kCells>;

// A model with text on every row but `blank_row` (0: none), as PlanLayout sees the screens.
Cells ModelWithBlankRow(int blank_row) {
  Cells cells;
  cells.fill(static_cast<std::uint16_t>(0x2F00 | 'x'));
  if (blank_row != 0) {
    for (int x = 0; x < kColumns; ++x)
      cells[static_cast<std::size_t>((blank_row - 1) * kColumns + x)] = 0x0720;
  }
  return cells;
}

TEST(MouseToModel, FindsTheModelCellUnderThePointer) {
  const Layout exact = PlanLayout(ModelWithBlankRow(0), 25, 80);
  const Layout title_24 = PlanLayout(ModelWithBlankRow(25), 24, 80);
  const Layout table_24 = PlanLayout(ModelWithBlankRow(24), 24, 80);
  const Layout centred = PlanLayout(ModelWithBlankRow(24), 31, 100);
  const Layout too_small = PlanLayout(ModelWithBlankRow(0), 24, 80);
  ASSERT_EQ(title_24.dropped_row, 25);
  ASSERT_EQ(table_24.dropped_row, 24);
  ASSERT_EQ(centred.dropped_row, 0);
  ASSERT_FALSE(too_small.fits);
  struct Case {
    const char* what;
    Layout layout;
    int row, column;                        // the terminal's cell
    std::optional<std::pair<int, int>> at;  // the model's cell
  };
  const std::vector<Case> cases = {
      {"80x25: top left", exact, 1, 1, {{1, 1}}},
      {"80x25: bottom right", exact, 25, 80, {{25, 80}}},
      {"80x25: a card", exact, 19, 40, {{19, 40}}},
      {"80x25: beyond the right edge", exact, 10, 81, std::nullopt},
      {"80x25: below the picture", exact, 26, 1, std::nullopt},
      {"80x24 title, row 25 left out: row 24", title_24, 24, 80, {{24, 80}}},
      {"80x24 title: row 17", title_24, 17, 31, {{17, 31}}},
      {"80x24 table, row 24 left out: row 23", table_24, 23, 40, {{23, 40}}},
      {"80x24 table: the last terminal row is row 25", table_24, 24, 7, {{25, 7}}},
      {"80x24 table: row 1", table_24, 1, 1, {{1, 1}}},
      {"100x31 centred: model top left", centred, 4, 11, {{1, 1}}},
      {"100x31 centred: model bottom right", centred, 28, 90, {{25, 80}}},
      {"100x31 centred: a card", centred, 22, 50, {{19, 40}}},
      {"100x31 centred: margin above", centred, 3, 50, std::nullopt},
      {"100x31 centred: margin below", centred, 29, 50, std::nullopt},
      {"100x31 centred: margin left", centred, 10, 10, std::nullopt},
      {"100x31 centred: margin right", centred, 10, 91, std::nullopt},
      {"too small: the message stands, no picture", too_small, 1, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const MouseKind kind :
         {MouseKind::kLeftPress, MouseKind::kWheelUp, MouseKind::kWheelDown}) {
      MouseEvent event{kind, c.row, c.column};
      ASSERT_EQ(MouseToModel(event, c.layout), c.at.has_value()) << c.what;
      // Outside the picture the event is left as it came.
      const MouseEvent expected =
          c.at ? MouseEvent{kind, c.at->first, c.at->second} : MouseEvent{kind, c.row, c.column};
      EXPECT_EQ(event, expected) << c.what;
    }
  }
}

// Every model cell the terminal shows is found again where it is drawn: the model rows in order
// from the layout's top, the one left out skipped, each row's columns from its left. And no
// terminal cell outside the picture names a model cell.
TEST(MouseToModel, EveryShownCellMapsBackToItself) {
  struct Case {
    int blank_row, lines, columns;
  };
  const std::vector<Case> cases = {
      {0, 25, 80},  {24, 24, 80},  {25, 24, 80}, {24, 25, 80},
      {24, 24, 81}, {25, 26, 120}, {0, 30, 100}, {24, 24, 200},
  };
  for (const Case& c : cases) {
    const Layout layout = PlanLayout(ModelWithBlankRow(c.blank_row), c.lines, c.columns);
    ASSERT_TRUE(layout.fits) << c.lines << "x" << c.columns;
    std::vector<int> shown_rows;
    for (int row = 1; row <= kRows; ++row)
      if (row != layout.dropped_row) shown_rows.push_back(row);
    std::vector<std::vector<bool>> inside(
        static_cast<std::size_t>(c.lines + 1),
        std::vector<bool>(static_cast<std::size_t>(c.columns + 1)));
    for (std::size_t y = 0; y < shown_rows.size(); ++y) {
      for (int column = 1; column <= kColumns; ++column) {
        const int at_row = layout.top + static_cast<int>(y) + 1;
        const int at_column = layout.left + column;
        ASSERT_LE(at_row, c.lines);
        ASSERT_LE(at_column, c.columns);
        inside[static_cast<std::size_t>(at_row)][static_cast<std::size_t>(at_column)] = true;
        MouseEvent event{MouseKind::kLeftPress, at_row, at_column};
        ASSERT_TRUE(MouseToModel(event, layout))
            << c.lines << "x" << c.columns << " at " << at_row << "," << at_column;
        ASSERT_EQ(event, (MouseEvent{MouseKind::kLeftPress, shown_rows[y], column}))
            << c.lines << "x" << c.columns << " at " << at_row << "," << at_column;
      }
    }
    for (int row = 1; row <= c.lines; ++row) {
      for (int column = 1; column <= c.columns; ++column) {
        if (inside[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) continue;
        MouseEvent event{MouseKind::kLeftPress, row, column};
        ASSERT_FALSE(MouseToModel(event, layout))
            << c.lines << "x" << c.columns << " at " << row << "," << column;
      }
    }
  }
}

TEST(ModelKey, MovesMouseEventsAndLeavesKeysAlone) {
  const Layout centred = PlanLayout(ModelWithBlankRow(24), 31, 100);
  Key click = Key::Mouse({MouseKind::kLeftPress, 4, 11});
  EXPECT_TRUE(ModelKey(click, centred));
  EXPECT_EQ(click, Key::Mouse({MouseKind::kLeftPress, 1, 1}));
  Key margin = Key::Mouse({MouseKind::kWheelUp, 1, 1});
  EXPECT_FALSE(ModelKey(margin, centred));
  // Keys whose code or kind a mouse event's numbers might be mistaken for stay as they came,
  // also while no picture is shown.
  const Layout too_small = PlanLayout(ModelWithBlankRow(0), 24, 80);
  for (const Key& key : {kKeyLeft, kKeyEsc, Key::Char('a'), Key::Scan(0xF0), Key::Char(1)}) {
    for (const Layout& layout : {centred, too_small}) {
      Key moved = key;
      EXPECT_TRUE(ModelKey(moved, layout));
      EXPECT_EQ(moved, key);
    }
  }
}

// A press is held until its release; wheel steps and motion have none to wait for. The reports
// may come split anywhere and among keys.
TEST(ButtonWatch, AButtonIsHeldFromItsPressToItsRelease) {
  struct Case {
    std::vector<std::string> reads;
    bool held;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"\x1b[<0;33;17M"}, true},
      {{"\x1b[<0;33;17M\x1b[<0;33;17m"}, false},
      {{"\x1b[<0;33;17M", "x\x1b[<0;3", "3;17m"}, false},
      {{"\x1b[<0;3", "3;17M"}, true},
      {{"\x1b[<2;10;10M"}, true},    // the right button
      {{"\x1b[<16;10;10M"}, true},   // Ctrl and the left button
      {{"\x1b[<64;10;10M"}, false},  // a wheel step
      {{"\x1b[<65;10;10M"}, false},
      {{"\x1b[<32;10;10M"}, false},   // motion with the button down, after a release
      {{"a\x1b\x1b[<0;1;1M"}, true},  // behind a lone Esc
      {{"\x1b[0;1;1M"}, false},       // not an SGR report
      {{"\x1b[<0;1;1M", "\x1b[A\x1b[<0;1;1m"}, false},
  };
  for (const Case& c : cases) {
    ButtonWatch watch;
    std::string all;
    for (const auto& bytes : c.reads) {
      watch.Feed(bytes);
      all += bytes;
    }
    EXPECT_EQ(watch.Held(), c.held) << Printable(all);
  }
}

}  // namespace
}  // namespace torvel

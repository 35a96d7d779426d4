// A screen's targets turn mouse events into keys.
#include "display/mouse_targets.h"

#include <gtest/gtest.h>

#include <array>

#include "support/key_print.h"

namespace torvel {
namespace {

TEST(ActionForMouse, FirstTargetUnderAPressOrTheWheelsKey) {
  const Key a = Key::Char('A'), b = Key::Char('B'), up = Key::Char('U'), down = Key::Char('D');
  const std::array<MouseTarget, 2> targets = {{{{5, 10, 6, 12}, {a, 1}}, {{5, 1, 9, 80}, {b}}}};
  struct Case {
    MouseEvent event;
    MouseAction action;
  };
  const Case cases[] = {
      {{MouseKind::kLeftPress, 5, 10}, {a, 1}},  // the corners of the first target
      {{MouseKind::kLeftPress, 6, 12}, {a, 1}},
      {{MouseKind::kLeftPress, 6, 13}, {b}},  // beside it, on the second
      {{MouseKind::kLeftPress, 4, 10}, {}},   // on neither
      {{MouseKind::kWheelUp, 5, 10}, {up}},
      {{MouseKind::kWheelDown, 1, 1}, {down}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionForMouse(c.event, targets, up, down), c.action)
        << c.event.row << "," << c.event.column;
  }
  EXPECT_EQ(ActionForMouse({MouseKind::kWheelUp, 5, 10}, targets), MouseAction{});
}

}  // namespace
}  // namespace torvel

// Mouse events among the key strings: they survive the trip and the upper-casing, no key is
// taken for one, and a screen's targets turn them into keys.
#include "console/keys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace torvel {
namespace {

TEST(MouseKey, EveryEventComesBackWholeAndUpperKeyLeavesIt) {
  // 'a'..'z' among the coordinate bytes (97 is 'a') must not be upper-cased into another cell.
  const MouseEvent events[] = {{MouseKind::kLeftPress, 1, 1},
                               {MouseKind::kWheelUp, 25, 80},
                               {MouseKind::kWheelDown, 97, 122},
                               {MouseKind::kLeftPress, 0x6161, kMaxMouseCell}};
  for (const MouseEvent& e : events) {
    const std::string key = MouseKey(e);
    EXPECT_EQ(AsMouse(key), e);
    EXPECT_EQ(UpperKey(key), key);
    EXPECT_NE(key, kKeyLeft);
  }
}

TEST(MouseKey, NoKeyIsTakenForAMouseEvent) {
  const std::string mouse = MouseKey({MouseKind::kLeftPress, 3, 4});
  const std::string not_mouse[] = {"",
                                   "a",
                                   kKeyEsc,
                                   kKeyLeft,
                                   ExtendedKey(kScanMouse),
                                   mouse.substr(0, 6),
                                   mouse + "x",
                                   std::string("\0\xF0\x04\0\1\0\1", 7),   // no such kind
                                   std::string("\0\xF0\x01\0\0\0\1", 7)};  // row 0
  for (const std::string& key : not_mouse) EXPECT_FALSE(AsMouse(key).has_value());
  EXPECT_EQ(UpperKey(ExtendedKey(107)), kKeyLeft);
}

TEST(ActionForMouse, FirstTargetUnderAPressOrTheWheelsKey) {
  const std::array<ClickTarget, 2> targets = {{{{5, 10, 6, 12}, {"A", 1}}, {{5, 1, 9, 80}, {"B"}}}};
  struct Case {
    MouseEvent event;
    MouseAction action;
  };
  const Case cases[] = {
      {{MouseKind::kLeftPress, 5, 10}, {"A", 1}},  // the corners of the first target
      {{MouseKind::kLeftPress, 6, 12}, {"A", 1}},
      {{MouseKind::kLeftPress, 6, 13}, {"B"}},  // beside it, on the second
      {{MouseKind::kLeftPress, 4, 10}, {}},     // on neither
      {{MouseKind::kWheelUp, 5, 10}, {"U"}},
      {{MouseKind::kWheelDown, 1, 1}, {"D"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActionForMouse(c.event, targets, "U", "D"), c.action)
        << c.event.row << "," << c.event.column;
  }
  EXPECT_EQ(ActionForMouse({MouseKind::kWheelUp, 5, 10}, targets), MouseAction{});
}

}  // namespace
}  // namespace torvel

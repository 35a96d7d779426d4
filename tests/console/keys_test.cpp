// Mouse events among the key strings: they survive the trip and the upper-casing, and no key is
// taken for one.
#include "console/keys.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace torvel

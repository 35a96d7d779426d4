// Keys as the key loops compare them: the upper-casing, and which kinds stay apart.
#include "console/keys.h"

#include <gtest/gtest.h>

#include "support/key_print.h"

namespace torvel {
namespace {

TEST(Key, UpperCasingMapsLettersAndTheLowerExtendedCodesOnly) {
  struct Case {
    Key key, upper;
  };
  const Case cases[] = {
      {Key::Char('j'), Key::Char('J')},
      {Key::Char('n'), Key::Char('N')},
      {Key::Char('a'), Key::Char('A')},
      {Key::Char('z'), Key::Char('Z')},
      {Key::Char('J'), Key::Char('J')},
      {Key::Char('`'), Key::Char('`')},    // just below 'a'
      {Key::Char('{'), Key::Char('{')},    // just above 'z'
      {Key::Char(0x82), Key::Char(0x82)},  // é in CP437: not an ASCII letter
      {kKeyEnter, kKeyEnter},
      {Key::Scan(107), kKeyLeft},
      {Key::Scan(109), kKeyRight},
      {kKeyPgDn, kKeyPgDn},
      {kNoKey, kNoKey},
      // A mouse event at a cell whose numbers are letters' codes stays where it is.
      {Key::Mouse({MouseKind::kLeftPress, 'a', 'z'}),
       Key::Mouse({MouseKind::kLeftPress, 'a', 'z'})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.Upper(), c.upper) << ::testing::PrintToString(c.key);
  }
}

TEST(Key, KindsStayApart) {
  // 'K' is 75, the scan code of cursor left; character 0 is not the extended key 0.
  EXPECT_NE(Key::Char('K'), kKeyLeft);
  EXPECT_NE(Key::Char(0), Key::Scan(0));
  EXPECT_NE(Key::Mouse({MouseKind::kLeftPress, 1, 1}), Key::Mouse({MouseKind::kWheelUp, 1, 1}));
  EXPECT_NE(Key::Mouse({MouseKind::kLeftPress, 1, 2}), Key::Mouse({MouseKind::kLeftPress, 2, 1}));
  EXPECT_FALSE(kNoKey);
  EXPECT_TRUE(Key::Char(0));
  EXPECT_TRUE(Key::Scan(0));
}

}  // namespace
}  // namespace torvel

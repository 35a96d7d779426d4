// The browser back end's pure part, run under node: the keys as the page queues them become the
// keys the terminal's decoder makes of the same presses, and the cells read as the terminal
// shows them.
#include "web/web_backend.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/cp437.h"
#include "console/keys.h"

namespace torvel {
namespace {

TEST(PageKey, EachCodeOfThePageIsTheKeyTheTerminalWouldRead) {
  struct Case {
    int code;
    Key key;
  };
  const std::vector<Case> cases = {
      {-1, kNoKey},
      {'1', Key::Char('1')},
      {'j', Key::Char('j')},
      {13, kKeyEnter},
      {27, kKeyEsc},
      {' ', kKeySpace},
      {kPageExtended + kScanLeft, kKeyLeft},
      {kPageExtended + kScanPgDn, kKeyPgDn},
      {kPageExtended + kScanF1, Key::Scan(kScanF1)},
      {kPageExtended, Key::Scan(0)},        // a key the page cannot name: a click
      {kPageChar + 0xE9, Key::Char(0x82)},  // é, code 130 of CP437
      {kPageChar + 0x2665, Key::Char(3)},   // ♥
      {kPageChar + 0x20AC, Key::Scan(0)},   // € has no CP437 code: a click
      {kPageMouse + (1 << 16) + (18 << 8) + 15, Key::Mouse({MouseKind::kLeftPress, 18, 15})},
      {kPageMouse + (2 << 16) + (1 << 8) + 80, Key::Mouse({MouseKind::kWheelUp, 1, 80})},
      {kPageMouse + (3 << 16) + (25 << 8) + 1, Key::Mouse({MouseKind::kWheelDown, 25, 1})},
  };
  for (const auto& c : cases) EXPECT_EQ(PageKey(c.code), c.key) << c.code;
}

TEST(ShownGlyph, BlanksWhereTheTerminalShowsBlanksAndTheSetsGlyphsElsewhere) {
  EXPECT_EQ(ShownGlyph(0), U' ');
  EXPECT_EQ(ShownGlyph(255), U' ');
  EXPECT_EQ(ShownGlyph(' '), U' ');
  for (int code = 1; code < 255; ++code) {
    if (code == ' ') continue;
    EXPECT_EQ(ShownGlyph(static_cast<std::uint8_t>(code)),
              Cp437ToUnicode(static_cast<std::uint8_t>(code)))
        << code;
  }
  EXPECT_EQ(ShownGlyph(0xC9), U'╔');
}

}  // namespace
}  // namespace torvel

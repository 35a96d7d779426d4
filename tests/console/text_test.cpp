// What reaches the terminal from outside (an argument, TERM) is shown with its controls and broken
// bytes as question marks.
#include "console/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvel {
namespace {

TEST(PrintableTest, ControlsAndBrokenBytesShowAsQuestionMarks) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", "xterm-256color"},
      {"\x1b]2;PWNED\a\x1b[31m", "?]2;PWNED??[31m"},
      {"a\x7f"
       "b",
       "a?b"},
      {"\x9b"
       "31m",
       "?31m"},  // a raw C1 CSI
      {"\xc2\x9b"
       "31m",
       "??31m"},           // the same CSI encoded in UTF-8
      {"\xc2\x85", "??"},  // NEL encoded
      {"caf\xc3\xa9 \xe2\x82\xac \xe2\x99\xa5", "caf\xc3\xa9 \xe2\x82\xac \xe2\x99\xa5"},
      {"\xc2\xa0", "\xc2\xa0"},  // the first code point past C1 stays
      {"\xc0\xaf", "??"},        // an overlong '/'
      {"\xe2\x82", "??"},        // a character cut short
      {"\xed\xa0\x80", "???"},   // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.in), c.out) << c.in;
}

// Cut after 40 bytes of what Printable shows, never inside a character.
TEST(ShownInMessageTest, LongTextIsCutAtACharacterStart) {
  struct Case {
    std::string in, out;
  };
  const std::string forty(40, 'x');
  const std::string heart = "\xe2\x99\xa5";
  const std::vector<Case> cases = {
      {"", ""},
      {forty, forty},
      {forty + "y", forty + "..."},
      {std::string(100 * 1024, 'x'), forty + "..."},
      // The heart would straddle byte 40: the cut falls before it.
      {std::string(38, 'x') + heart + "z", std::string(38, 'x') + "..."},
      {std::string(37, 'x') + heart + "z", std::string(37, 'x') + heart + "..."},
      // Controls are counted as the question marks they become.
      {std::string(40, '\x1b') + "z", std::string(40, '?') + "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownInMessage(c.in), c.out) << c.in.size();
}

}  // namespace
}  // namespace torvel

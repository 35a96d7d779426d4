/*
 * Checks the byte string built to give the terminal back after a crash, by comparing it whole with
 * the expected parts joined in order. One ordinary set of xterm strings is the base, and each
 * variation changes a single part of it. A part that does not fit must be skipped whole while
 * later, shorter ones still go.
 */
#include "terminal/emergency_reset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvel {
namespace {

// The give-back a crash sends: what the shell cannot do without comes first, and however long the
// terminal's strings, the bytes are whole parts in order and fit the handlers' buffer.
TEST(EmergencyResetTest, EssentialsFirstAndNoPartCut) {
  const ResetStrings xterm = {"\x1b[?1049l\x1b[23;0;0t", "\x1b[?12l\x1b[?25h",
                              "\x1b[?1006l\x1b[?1000l",  "\x1b(B\x1b[m",
                              "\x1b[?1l\x1b>",           "\x1b[1;25r"};
  // The leading 0x18 is CAN, which makes a terminal abandon an escape sequence that was cut off
  // halfway.
  const std::string essentials =
      "\x18" + xterm.leave_alternate + xterm.show_cursor + xterm.mouse_off;
  EXPECT_EQ(EmergencyResetBytes(xterm), essentials + xterm.pen + xterm.keypad_off + xterm.margins);
  struct Case {
    const char* what;
    ResetStrings strings;
    std::string bytes;
  };
  ResetStrings long_pen = xterm;
  // Three bytes and then four at a time, so the loop stops at 603.
  long_pen.pen = "\x1b(B";
  while (long_pen.pen.size() < 600) long_pen.pen += "\x1b[0m";
  ResetStrings long_margins = xterm;
  // As long as the whole buffer, so it cannot fit after anything else.
  long_margins.margins = std::string(kEmergencyResetCapacity, 'r');
  ResetStrings just_fits = xterm;
  // Takes exactly the room the essentials leave: the limit is inclusive, and nothing remains for
  // keypad_off and margins.
  just_fits.pen = std::string(kEmergencyResetCapacity - essentials.size(), 'p');
  ResetStrings no_mouse = xterm;
  no_mouse.mouse_off.clear();
  const std::vector<Case> cases = {
      {"a 600-byte sgr0 is left out whole", long_pen,
       essentials + xterm.keypad_off + xterm.margins},
      {"what fits after a long part still goes", long_margins,
       essentials + xterm.pen + xterm.keypad_off},
      {"a part that fills the buffer exactly", just_fits, essentials + just_fits.pen},
      {"no mouse asked for, none switched off", no_mouse,
       "\x18" + xterm.leave_alternate + xterm.show_cursor + xterm.pen + xterm.keypad_off +
           xterm.margins},
  };
  for (const Case& c : cases) {
    const std::string bytes = EmergencyResetBytes(c.strings);
    EXPECT_EQ(bytes, c.bytes) << c.what;
    EXPECT_LE(bytes.size(), kEmergencyResetCapacity) << c.what;
  }
}

}  // namespace
}  // namespace torvel

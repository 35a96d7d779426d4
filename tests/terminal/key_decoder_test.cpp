/*
 * Feeds raw terminal bytes with made-up times into a KeyDecoder and compares the keys that come
 * out. Feed takes bytes with their arrival time, Expire tells the decoder what time it is so that
 * unfinished input can be given up, and HasKey and NextKey empty its buffer. Time enters only
 * through these arguments, so the tests do not sleep. Most byte patterns stand in one table; the
 * later tests cover limits, timeouts, input split across reads and the buffer's size.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_print.h"

namespace torvel {
namespace {

// Every key the decoder gives for `bytes` arriving together, after the Esc timeout has passed.
std::vector<Key> Decode(const std::string& bytes, bool utf8 = true) {
  // Feeding at 1000 and expiring a full sequence timeout later settles both a lone Esc and a
  // sequence left open, since the Esc wait is the shorter of the two.
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 1000);
  decoder.Expire(1000 + kSequenceTimeoutMs);
  std::vector<Key> keys;
  while (decoder.HasKey()) keys.push_back(decoder.NextKey());
  return keys;
}

using Keys = std::vector<Key>;

// An ordinary key.
constexpr Key C(char c) {
  return Key::Char(static_cast<std::uint8_t>(c));
}

// The whole key list is compared in order, so a surplus key fails a case just as a missing one
// does. An empty list means the bytes are swallowed.
struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
};

constexpr Key kInsert = Key::Scan(kScanInsert);
constexpr Key kDelete = Key::Scan(kScanDelete);
// Counts on from F1, so F(5) is kScanF1 + 4. The table uses it for F1 to F10 and gives F11 and F12
// by their own codes, 133 and 134.
Key F(int n) {
  return Key::Scan(static_cast<std::uint8_t>(kScanF1 + n - 1));
}

TEST(KeyDecoder, DecodesTheKeysOfCommonTerminals) {
  // Some literals are split in two because a hex escape takes in every hex digit after it: "\x1b"
  // directly followed by 1, or "\xa9" by a, would be read as one longer escape. The NUL case
  // builds its string by length, as a plain literal would end at the NUL and be empty.
  const std::vector<Case> cases = {
      {"letter", "a", {C('a')}},
      {"digits in a burst", "19", {C('1'), C('9')}},
      {"carriage return is Enter", "\r", {kKeyEnter}},
      {"line feed is Enter", "\n", {kKeyEnter}},
      {"space", " ", {kKeySpace}},
      {"tab", "\t", {kKeyTab}},
      {"DEL is Backspace", "\x7f", {kKeyBackspace}},
      {"BS is Backspace", "\b", {kKeyBackspace}},
      {"CSI cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
      {"SS3 cursor keys", "\x1bOA\x1bOB\x1bOC\x1bOD", {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
      {"Home and End, letter forms",
       "\x1b[H\x1b[F\x1bOH\x1bOF",
       {kKeyHome, kKeyEnd, kKeyHome, kKeyEnd}},
      {"Home and End, tilde forms",
       "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       {kKeyHome, kKeyEnd, kKeyHome, kKeyEnd}},
      {"PgUp and PgDn", "\x1b[5~\x1b[6~", {kKeyPgUp, kKeyPgDn}},
      {"Insert and Delete", "\x1b[2~\x1b[3~", {kInsert, kDelete}},
      {"F1-F4 as SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
      {"F1-F5 as tilde",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {F(1), F(2), F(3), F(4), F(5)}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F(6), F(7), F(8), F(9), F(10)}},
      {"F1-F5 of the Linux console", "\x1b[[A\x1b[[E", {F(1), F(5)}},
      {"modified cursor keys are the keys",
       "\x1b[1;5C\x1b[1;2D\x1b[1;3A",
       {kKeyRight, kKeyLeft, kKeyUp}},
      {"modified editing keys", "\x1b[5;5~\x1b[3;2~", {kKeyPgUp, kDelete}},
      {"modified F1", "\x1b[1;2P", {F(1)}},
      {"modifier after SS3", "\x1bO5D", {kKeyLeft}},
      {"keypad Enter in application mode", "\x1bOM", {kKeyEnter}},
      {"keypad digit in application mode", "\x1bOp\x1bOy", {C('0'), C('9')}},
      {"rxvt shifted cursor key", "\x1b[d", {kKeyLeft}},
      {"back tab", "\x1b[Z", {Key::Scan(15)}},
      {"unknown final byte", "\x1b[5X", {kKeyUnknown}},
      {"unknown tilde number", "\x1b[99~", {kKeyUnknown}},
      {"F11 and F12", "\x1b[23~\x1b[24~", {Key::Scan(133), Key::Scan(134)}},
      {"Alt+letter is one key without a name", "\x1bx", {kKeyUnknown}},
      {"Alt+digit, Alt+J, Alt+N",
       "\x1b"
       "1\x1bJ\x1bn",
       {kKeyUnknown, kKeyUnknown, kKeyUnknown}},
      {"Alt+Backspace", "\x1b\x7f", {kKeyUnknown}},
      {"Alt+UTF-8 letter is one key",
       "\x1b\xc3\xa9"
       "a",
       {kKeyUnknown, C('a')}},
      {"Alt+[ and Alt+O wait for the rest, then are unknown", "\x1b[", {kKeyUnknown}},
      {"OSC reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07k", {C('k')}},
      {"OSC reply ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\k", {C('k')}},
      {"DCS reply", "\x1bP1$r0m\x1b\\k", {C('k')}},
      {"APC string", "\x1b_Gi=1;OK\x1b\\k", {C('k')}},
      {"PM string", "\x1b^private\x07k", {C('k')}},
      {"string with high bytes and controls", "\x1b]2;\xc3\xa9\r\n\x1b\\k", {C('k')}},
      {"Esc inside a string ends it and starts a key", "\x1b]11;x\x1b[Ck", {kKeyRight, C('k')}},
      {"replies back to back", "\x1b]11;a\x07\x1bP0$r\x1b\\\x1b[?62c", {}},
      {"Esc before Enter is Esc and Enter", "\x1b\r", {kKeyEsc, kKeyEnter}},
      {"two Esc keys", "\x1b\x1b", {kKeyEsc, kKeyEsc}},
      {"Esc before a sequence", "\x1b\x1b[C", {kKeyEsc, kKeyRight}},
      {"UTF-8 letter with a CP437 code", "\xc3\xa9", {Key::Char(0x82)}},
      {"UTF-8 character without a CP437 code", "\xe2\x82\xac", {kKeyUnknown}},
      {"four-byte UTF-8", "\xf0\x9f\x98\x80", {kKeyUnknown}},
      {"stray continuation byte", "\x80", {kKeyUnknown}},
      {"broken UTF-8 then a letter", "\xc3z", {kKeyUnknown, C('z')}},
      {"focus reports swallowed", "\x1b[I\x1b[Oc", {C('c')}},
      {"bracketed paste markers swallowed", "\x1b[200~x\x1b[201~", {C('x')}},
      {"terminal reply swallowed", "\x1b[?1;2c", {}},
      {"control byte inside a sequence", "\x1b[5\x03", {kKeyUnknown, C('\x03')}},
      {"NUL is a key without a name", std::string(1, '\0'), {kKeyUnknown}},
  };
  // The name is printed on failure, since the bytes themselves are mostly unprintable.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, OverlongSequenceIsOneUnknownKeyAndItsRestIsSwallowed) {
  // The ten digits past the limit and the closing tilde must not turn into keys of their own; only
  // the q after the final byte counts again.
  const std::string bytes = "\x1b[" + std::string(kMaxSequenceBytes + 10, '1') + "~q";
  EXPECT_EQ(Decode(bytes), (Keys{kKeyUnknown, C('q')}));
}

TEST(KeyDecoder, StringWithoutEndIsGivenUpAfterItsBound) {
  // What follows the bound counts as keys again, so such a string cannot swallow them all.
  const std::string bytes = "\x1b]" + std::string(kMaxStringBytes, 'x') + "yz";
  // One unknown key stands for the abandoned string, then y and z arrive as ordinary letters.
  EXPECT_EQ(Decode(bytes), (Keys{kKeyUnknown, C('y'), C('z')}));
}

TEST(KeyDecoder, StalledStringIsOneUnknownKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b]11;rgb:0/0", 100);
  // A string also starts with Esc, but once it is open the short Esc timeout no longer ends it;
  // the sequence timeout does.
  decoder.Expire(100 + kEscTimeoutMs);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Expire(100 + kSequenceTimeoutMs);
  EXPECT_EQ(decoder.NextKey(), kKeyUnknown);
  EXPECT_FALSE(decoder.HasKey());
  // Shows that giving up the string has put the decoder back to reading plain keys.
  decoder.Feed('n', 300);
  EXPECT_EQ(decoder.NextKey(), Key::Char('n'));
}

// In UTF-8 mode 0xE9 would open a three-byte character and wait for more. With UTF-8 off it is
// complete by itself, so Esc and the byte make one key.
TEST(KeyDecoder, AltWithANonAsciiByteOutsideUtf8IsOneKey) {
  EXPECT_EQ(Decode("\x1b\xe9", false), (Keys{kKeyUnknown}));
}

// The same two bytes give the single key 0x82 in the table above, where UTF-8 is on.
TEST(KeyDecoder, HighBytesOutsideUtf8AreKeysWithoutAName) {
  EXPECT_EQ(Decode("\xc3\xa9", false), (Keys{kKeyUnknown, kKeyUnknown}));
}

TEST(KeyDecoder, LoneEscWaitsForItsTimeoutOnly) {
  KeyDecoder decoder;
  decoder.Feed(0x1b, 100);
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 100 + kEscTimeoutMs);
  // The boundary is tested on both sides: one millisecond early nothing comes out, and at the
  // deadline itself the Esc does.
  decoder.Expire(100 + kEscTimeoutMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Expire(100 + kEscTimeoutMs);
  EXPECT_EQ(decoder.NextKey(), kKeyEsc);
  // With nothing pending there is no deadline, so a caller has no reason to wake up.
  EXPECT_FALSE(decoder.Deadline().has_value());
  // Fast enough not to be felt, and shorter than the wait inside a sequence under way.
  EXPECT_LE(kEscTimeoutMs, 15);
  EXPECT_LT(kEscTimeoutMs, kSequenceTimeoutMs);
}

TEST(KeyDecoder, SequenceUnderWayWaitsLongerThanALoneEsc) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;", 100);
  // The bytes after Esc have already replaced the short deadline with the longer one.
  EXPECT_EQ(*decoder.Deadline(), 100 + kSequenceTimeoutMs);
  decoder.Expire(100 + kEscTimeoutMs + 1);
  EXPECT_FALSE(decoder.HasKey());
  // The last two bytes complete ESC [ 1 ; 5 D, the left key with a modifier, which is reported as
  // plain left.
  decoder.Feed('5', 150);
  decoder.Feed('D', 240);  // each byte restarts the wait
  EXPECT_EQ(decoder.NextKey(), kKeyLeft);
}

TEST(KeyDecoder, AltLetterSplitAcrossReadsIsStillOneKey) {
  KeyDecoder decoder;
  decoder.Feed(0x1b, 100);
  decoder.Expire(100 + kEscTimeoutMs - 1);
  // The letter comes in the last millisecond before the Esc would have counted as a key by itself.
  decoder.Feed('x', 100 + kEscTimeoutMs - 1);
  EXPECT_EQ(decoder.NextKey(), kKeyUnknown);
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsStillDecodes) {
  KeyDecoder decoder;
  decoder.Feed(0x1b, 100);
  // The bracket turns the lone Esc into an open sequence, so the Expire below must leave it alone
  // although the Esc timeout has passed.
  decoder.Feed('[', 110);
  decoder.Expire(100 + kEscTimeoutMs + 5);  // past the lone-Esc time, but a sequence is open
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed('D', 140);
  EXPECT_EQ(decoder.NextKey(), kKeyLeft);
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoder, StalledSequenceBecomesOneUnknownKey) {
  KeyDecoder decoder;
  decoder.Feed("\x1b[1;", 100);
  decoder.Expire(100 + kSequenceTimeoutMs);
  EXPECT_EQ(decoder.NextKey(), kKeyUnknown);
  // Had the stalled sequence still been open, this C would have finished it as a right cursor key.
  decoder.Feed('C', 300);
  EXPECT_EQ(decoder.NextKey(), Key::Char('C'));
}

TEST(KeyDecoder, DropPartialForgetsTheSequenceButKeepsDecodedKeys) {
  KeyDecoder decoder;
  decoder.Feed("a\x1b[", 100);
  decoder.DropPartial();
  // Far past both timeouts: a sequence that was merely left pending would give an unknown key
  // here.
  decoder.Expire(10000);
  EXPECT_EQ(decoder.NextKey(), Key::Char('a'));
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyBufferTest, HoldsFifteenKeysAndDropsTheRest) {
  KeyDecoder decoder;
  // The cursor key at the end differs from the letters, so the loop would notice if a late key
  // pushed out an early one. When the buffer is full the newest keys are lost.
  decoder.Feed(std::string(100000, 'x') + "\x1b[D", 0);
  int keys = 0;
  while (decoder.HasKey()) {
    EXPECT_EQ(decoder.NextKey(), Key::Char('x'));
    ++keys;
  }
  EXPECT_EQ(keys, 15);
  // Once read, the buffer takes keys again.
  decoder.Feed("1", 1);
  // Reading is what makes room; the overflow leaves nothing behind that blocks later keys.
  EXPECT_EQ(decoder.NextKey(), Key::Char('1'));
}

}  // namespace
}  // namespace torvel

/*
 * Replays one input through fresh decoders under different feeding patterns and compares the keys.
 * Whole writes the log that CheckKeys, CheckTypeAhead and CheckOneByOne then take as the measure,
 * so it has to run before them. The two comparing passes take keys through TakeSame, which counts
 * matches, and then test that count, since a run that stops short would otherwise pass. CheckCp437
 * stands apart from the decoder. Any mismatch ends in Fail, which aborts.
 */
#include "bytes_reference.h"

#include <cstddef>
#include <cstdint>

#include "console/cp437.h"
#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace bytes_fuzz {

using torvel::KeyDecoder;

// Appends to `log` without clearing it, so that FuzzDecoder can call it once per part and get the
// parts' keys in a row.
void Whole(bool utf8, std::string_view bytes, KeyLog& log) {
  KeyDecoder decoder(utf8);
  for (const char c : bytes) {
    decoder.Feed(static_cast<std::uint8_t>(c), 0);
    Drain(decoder, log);
  }
  decoder.Expire(kLater);
  Drain(decoder, log);
}

// The keys a decoder holds, each compared with the next key of `whole` (from `next` on), as a log
// of them would be compared afterwards.
template <class Decoder>
bool TakeSame(Decoder& decoder, const KeyLog& whole, std::size_t& next) {
  while (decoder.HasKey()) {
    // The size test must come first: Is does not check its index, and records of an earlier run
    // may lie beyond the log's size.
    if (next == whole.size() || !whole.Is(next, decoder.NextKey())) return false;
    ++next;
  }
  return true;
}

void CheckKeys(const KeyLog& log) {
  using torvel::KeyKind;
  using torvel::MouseKind;
  const auto in_cell = [](int n) { return n >= 1 && n <= torvel::kMaxMouseCell; };
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto kind = static_cast<KeyKind>(log.Kind(i));
    const auto mouse = static_cast<MouseKind>(log.MouseKind(i));
    if (kind == KeyKind::kCharacter || kind == KeyKind::kScan) {
      // The mouse part as a key without one leaves it, or equal keys would compare unequal.
      if (mouse != torvel::MouseEvent{}.kind || log.Row(i) != 0 || log.Column(i) != 0)
        Fail("a key with a mouse event's cell");
    } else if (kind == KeyKind::kMouse) {
      if (mouse != MouseKind::kLeftPress && mouse != MouseKind::kWheelUp &&
          mouse != MouseKind::kWheelDown)
        Fail("a mouse event of no kind the game knows");
      if (log.Code(i) != 0 || !in_cell(log.Row(i)) || !in_cell(log.Column(i)))
        Fail("a mouse event outside the cells a terminal reports");
    } else {
      Fail("an empty key");
    }
  }
}

void CheckTypeAhead(bool utf8, std::string_view bytes, const KeyLog& whole) {
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 0);
  decoder.Expire(kLater);
  std::size_t kept = 0;
  const std::size_t first = whole.size() < torvel::kMaxKeys ? whole.size() : torvel::kMaxKeys;
  if (!TakeSame(decoder, whole, kept) || kept != first)
    Fail("a full buffer kept other keys than the first ones");
}

void CheckOneByOne(bool utf8, std::string_view bytes, const KeyLog& whole) {
  KeyDecoder decoder(utf8);
  std::int64_t now = 0;
  std::size_t next = 0;
  for (const char c : bytes) {
    // Each byte a millisecond before the pending sequence's deadline, the latest it may come
    // without a time-out: nothing may have settled by then.
    if (const auto deadline = decoder.Deadline()) {
      // With a deadline at 500 the byte comes at 499; feeding it may set a new deadline, from
      // which the next round counts.
      now = *deadline - 1;
      decoder.Expire(now);
      if (!decoder.Pending() || decoder.Deadline() != deadline) Fail("settled before its deadline");
    } else {
      now += torvel::kEscTimeoutMs - 1;
      decoder.Expire(now);
    }
    decoder.Feed(static_cast<std::uint8_t>(c), now);
    if (decoder.Deadline().has_value() != decoder.Pending()) Fail("a deadline without a sequence");
    if (!TakeSame(decoder, whole, next)) Fail("keys differ when the bytes come one by one");
  }
  decoder.Expire(now + kLater);
  if (!TakeSame(decoder, whole, next) || next != whole.size())
    Fail("keys differ when the bytes come one by one");
}

void CheckCp437(std::string_view raw, std::string_view codes) {
  using torvel::Utf8ToCp437;
  static std::string head, tail, text, alone, code;
  if (codes.size() > raw.size()) Fail("more codes than bytes");
  for (std::size_t k = 1; k < raw.size(); ++k) {
    // An ASCII byte is never inside a multi-byte character, so a cut before it splits none: in C3
    // A9 41 the cut falls at k = 2. Only the first such place is tried.
    if (static_cast<std::uint8_t>(raw[k]) >= 0x80) continue;
    Utf8ToCp437(raw.substr(0, k), head);
    Utf8ToCp437(raw.substr(k), tail);
    // starts_with goes first, as substr would throw if `head` were longer than `codes`.
    if (!codes.starts_with(head) || codes.substr(head.size()) != tail)
      Fail("the conversion differs when the text comes in two parts");
    break;
  }
  text.clear();
  alone.clear();
  const auto* data = reinterpret_cast<const std::uint8_t*>(raw.data());
  for (std::size_t i = 0; i + 2 < raw.size(); i += 3) {
    // Three bytes give 24 bits, folded into the Unicode range: 11 00 41 becomes 0x110041, then
    // 0x41, the letter A.
    const char32_t cp =
        static_cast<char32_t>((data[i] << 16 | data[i + 1] << 8 | data[i + 2]) % 0x110000);
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = torvel::EncodeUtf8(cp);
    Utf8ToCp437(utf8, code);
    if (code.size() != 1 || static_cast<std::uint8_t>(code[0]) != torvel::UnicodeToCp437(cp))
      Fail("a character did not become its one code");
    if (torvel::HasCp437(cp) && cp >= 128 &&
        torvel::Cp437ToUnicode(static_cast<std::uint8_t>(code[0])) != cp)
      Fail("a glyph does not come back from its code");
    text += utf8;
    alone += code;
  }
  // `code` now holds the whole text's conversion, which shows whether a neighbour changes a
  // character's code.
  Utf8ToCp437(text, code);
  if (code != alone) Fail("characters convert differently in a text");
}

}  // namespace bytes_fuzz

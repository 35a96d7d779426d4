// The byte level: what a terminal sends, with the times it arrives, into the key decoder, and
// UTF-8 text into the CP437 conversion. The decoder gives only keys and mouse events, has a
// deadline exactly while a sequence is pending, and the same bytes give the same keys whether they
// come whole, one by one, or spread over time (where a time-out splits them, as if the parts had
// come apart).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "terminal/key_decoder.h"

namespace torvel {
namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::vector<std::string> Drain(KeyDecoder& decoder) {
  std::vector<std::string> keys;
  while (decoder.HasKey()) keys.push_back(decoder.NextKey());
  return keys;
}

// A deadline exactly while a sequence is pending; nothing settles before it, all at it.
void CheckDeadline(const KeyDecoder& decoder) {
  const auto deadline = decoder.Deadline();
  if (deadline.has_value() != decoder.Pending()) Fail("a deadline without a pending sequence");
  if (!deadline) return;
  KeyDecoder early = decoder;
  early.Expire(*deadline - 1);
  if (!early.Pending() || early.Deadline() != deadline) Fail("settled before its deadline");
  KeyDecoder due = decoder;
  due.Expire(*deadline);
  if (due.Pending() || due.Deadline()) Fail("still pending at its deadline");
}

// Every key is one character, character 0 and a scan code, or a mouse event at a cell.
void CheckKeys(const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    if (key.empty()) Fail("an empty key");
    if (key.size() == 1) continue;
    if (key.size() == 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) != kScanMouse)
      continue;
    const auto mouse = AsMouse(key);
    if (!mouse || MouseKey(*mouse) != key) Fail("a key that is neither a key nor a mouse event");
  }
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& keys) {
  to.insert(to.end(), keys.begin(), keys.end());
}

// The keys of `bytes` arriving together, the pending rest settled afterwards, read as they come
// so that the type-ahead bound drops none.
std::vector<std::string> Whole(bool utf8, std::string_view bytes) {
  KeyDecoder decoder(utf8);
  std::vector<std::string> keys;
  for (const char c : bytes) {
    decoder.Feed(static_cast<std::uint8_t>(c), 0);
    Append(keys, Drain(decoder));
  }
  decoder.Expire(1000000);
  Append(keys, Drain(decoder));
  return keys;
}

// The same bytes in one read with nobody taking keys meanwhile: the first kMaxKeys keys of them,
// the rest dropped as a full keyboard buffer drops them.
void CheckTypeAhead(bool utf8, std::string_view bytes, const std::vector<std::string>& whole) {
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 0);
  decoder.Expire(1000000);
  const std::vector<std::string> kept = Drain(decoder);
  const std::size_t n = whole.size() < kMaxKeys ? whole.size() : kMaxKeys;
  if (kept != std::vector<std::string>(whole.begin(), whole.begin() + static_cast<long>(n)))
    Fail("a full buffer kept other keys than the first ones");
}

void FuzzDecoder(bool utf8, const std::uint8_t* data, std::size_t size) {
  // Pairs of bytes: a byte the terminal sends, and the milliseconds since the one before.
  std::string bytes;
  std::vector<std::int64_t> gaps;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    bytes.push_back(static_cast<char>(data[i]));
    gaps.push_back(data[i + 1] % 128);
  }
  const std::vector<std::string> whole = Whole(utf8, bytes);
  CheckTypeAhead(utf8, bytes, whole);
  CheckKeys(whole);

  // One by one, read as a key loop reads: expire, feed, take the keys; quicker than any time-out.
  KeyDecoder quick(utf8);
  std::vector<std::string> one_by_one;
  std::int64_t now = 0;
  for (const char c : bytes) {
    now += kEscTimeoutMs - 1;
    quick.Expire(now);
    quick.Feed(static_cast<std::uint8_t>(c), now);
    if (quick.Deadline().has_value() != quick.Pending()) Fail("a deadline without a sequence");
    Append(one_by_one, Drain(quick));
  }
  quick.Expire(now + 1000000);
  Append(one_by_one, Drain(quick));
  if (one_by_one != whole) Fail("keys differ when the bytes come one by one");

  // At the times the input gives: where a time-out fires, the bytes after it start afresh.
  KeyDecoder timed(utf8);
  std::vector<std::string> keys, expected;
  std::size_t part_start = 0;
  now = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    now += gaps[i];
    const auto deadline = timed.Deadline();
    if (deadline && now >= *deadline) {
      Append(expected, Whole(utf8, std::string_view(bytes).substr(part_start, i - part_start)));
      part_start = i;
    }
    timed.Expire(now);
    timed.Feed(static_cast<std::uint8_t>(bytes[i]), now);
    CheckDeadline(timed);
    Append(keys, Drain(timed));
  }
  timed.Expire(now + 1000000);
  Append(keys, Drain(timed));
  Append(expected, Whole(utf8, std::string_view(bytes).substr(part_start)));
  if (keys != expected) Fail("keys lost or invented when the bytes are spread over time");
}

void FuzzCp437(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string codes = Utf8ToCp437(raw);
  if (codes.size() > raw.size()) Fail("more codes than bytes");
  // Cut before an ASCII byte, the two halves convert to the same codes as the whole.
  for (std::size_t k = 1; k < raw.size(); ++k) {
    if (static_cast<std::uint8_t>(raw[k]) >= 0x80) continue;
    if (Utf8ToCp437(raw.substr(0, k)) + Utf8ToCp437(raw.substr(k)) != codes)
      Fail("the conversion differs when the text comes in two parts");
    break;
  }
  // Whole characters: one code each, the same in a text as alone.
  std::string text, alone;
  for (std::size_t i = 0; i + 2 < size; i += 3) {
    const char32_t cp =
        static_cast<char32_t>((data[i] << 16 | data[i + 1] << 8 | data[i + 2]) % 0x110000);
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = EncodeUtf8(cp);
    const std::string code = Utf8ToCp437(utf8);
    if (code.size() != 1 || static_cast<std::uint8_t>(code[0]) != UnicodeToCp437(cp))
      Fail("a character did not become its one code");
    if (HasCp437(cp) && cp >= 128 && Cp437ToUnicode(static_cast<std::uint8_t>(code[0])) != cp)
      Fail("a glyph does not come back from its code");
    text += utf8;
    alone += code;
  }
  if (Utf8ToCp437(text) != alone) Fail("characters convert differently in a text");
}

}  // namespace
}  // namespace torvel

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: which converter, and for the decoder whether the terminal speaks UTF-8.
  const std::uint8_t mode = data[0];
  if (mode & 1) {
    torvel::FuzzCp437(data + 1, size - 1);
  } else {
    torvel::FuzzDecoder((mode & 2) != 0, data + 1, size - 1);
  }
  return 0;
}

// The byte level: what a terminal sends, with the times it arrives, into the key decoder, and
// UTF-8 text into the CP437 conversion. The decoder has a deadline exactly while a sequence is
// pending, and the same bytes give the same keys whether they come whole, one by one, or spread
// over time (where a time-out splits them, as if the parts had come apart).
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

// Decoders and lists kept from run to run, so that a run allocates next to nothing: a new decoder
// allocates its key queue, while copying a decoder into a kept one reuses the kept one's storage.
struct Kept {
  const KeyDecoder fresh[2] = {KeyDecoder(false), KeyDecoder(true)};
  KeyDecoder early, due, whole, quick, timed;
  std::vector<std::string> whole_keys, one_by_one, keys, expected;
  std::string bytes;
  std::vector<std::int64_t> gaps;
  std::string codes, first, second, code, text, alone;
};

Kept& kept() {
  static Kept k;
  return k;
}

// Moves every decoded key to the end of `to`.
void DrainInto(KeyDecoder& decoder, std::vector<std::string>& to) {
  while (decoder.HasKey()) to.push_back(decoder.NextKey());
}

// A deadline exactly while a sequence is pending; nothing settles before it, all at it.
void CheckDeadline(const KeyDecoder& decoder) {
  const auto deadline = decoder.Deadline();
  if (deadline.has_value() != decoder.Pending()) Fail("a deadline without a pending sequence");
  if (!deadline) return;
  KeyDecoder& early = kept().early;
  early = decoder;
  early.Expire(*deadline - 1);
  if (!early.Pending() || early.Deadline() != deadline) Fail("settled before its deadline");
  KeyDecoder& due = kept().due;
  due = decoder;
  due.Expire(*deadline);
  if (due.Pending() || due.Deadline()) Fail("still pending at its deadline");
}

// Appends the keys of `bytes` arriving together, the pending rest settled afterwards.
void AppendWhole(bool utf8, std::string_view bytes, std::vector<std::string>& to) {
  KeyDecoder& decoder = kept().whole;
  decoder = kept().fresh[utf8 ? 1 : 0];
  decoder.Feed(bytes, 0);
  decoder.Expire(1000000);
  DrainInto(decoder, to);
}

void FuzzDecoder(bool utf8, const std::uint8_t* data, std::size_t size) {
  Kept& k = kept();
  // Pairs of bytes: a byte the terminal sends, and the milliseconds since the one before.
  std::string& bytes = k.bytes;
  std::vector<std::int64_t>& gaps = k.gaps;
  bytes.clear();
  gaps.clear();
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    bytes.push_back(static_cast<char>(data[i]));
    gaps.push_back(data[i + 1] % 128);
  }
  std::vector<std::string>& whole = k.whole_keys;
  whole.clear();
  AppendWhole(utf8, bytes, whole);

  // One by one, read as a key loop reads: expire, feed, take the keys; quicker than any time-out.
  KeyDecoder& quick = k.quick;
  quick = k.fresh[utf8 ? 1 : 0];
  std::vector<std::string>& one_by_one = k.one_by_one;
  one_by_one.clear();
  std::int64_t now = 0;
  for (const char c : bytes) {
    now += kEscTimeoutMs - 1;
    quick.Expire(now);
    quick.Feed(static_cast<std::uint8_t>(c), now);
    if (quick.Deadline().has_value() != quick.Pending()) Fail("a deadline without a sequence");
    DrainInto(quick, one_by_one);
  }
  quick.Expire(now + 1000000);
  DrainInto(quick, one_by_one);
  if (one_by_one != whole) Fail("keys differ when the bytes come one by one");

  // At the times the input gives: where a time-out fires, the bytes after it start afresh.
  KeyDecoder& timed = k.timed;
  timed = k.fresh[utf8 ? 1 : 0];
  std::vector<std::string>& keys = k.keys;
  std::vector<std::string>& expected = k.expected;
  keys.clear();
  expected.clear();
  std::size_t part_start = 0;
  now = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    now += gaps[i];
    const auto deadline = timed.Deadline();
    if (deadline && now >= *deadline) {
      AppendWhole(utf8, std::string_view(bytes).substr(part_start, i - part_start), expected);
      part_start = i;
    }
    timed.Expire(now);
    timed.Feed(static_cast<std::uint8_t>(bytes[i]), now);
    CheckDeadline(timed);
    DrainInto(timed, keys);
  }
  timed.Expire(now + 1000000);
  DrainInto(timed, keys);
  AppendWhole(utf8, std::string_view(bytes).substr(part_start), expected);
  if (keys != expected) Fail("keys lost or invented when the bytes are spread over time");
}

void FuzzCp437(const std::uint8_t* data, std::size_t size) {
  Kept& k = kept();
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::string& codes = k.codes;
  Utf8ToCp437(raw, codes);
  if (codes.size() > raw.size()) Fail("more codes than bytes");
  // Cut before an ASCII byte, the two halves convert to the same codes as the whole.
  for (std::size_t cut = 1; cut < raw.size(); ++cut) {
    if (static_cast<std::uint8_t>(raw[cut]) >= 0x80) continue;
    Utf8ToCp437(raw.substr(0, cut), k.first);
    Utf8ToCp437(raw.substr(cut), k.second);
    if (k.first.size() + k.second.size() != codes.size() ||
        codes.compare(0, k.first.size(), k.first) != 0 ||
        codes.compare(k.first.size(), std::string::npos, k.second) != 0)
      Fail("the conversion differs when the text comes in two parts");
    break;
  }
  // Whole characters: one code each, the same in a text as alone.
  std::string& text = k.text;
  std::string& alone = k.alone;
  text.clear();
  alone.clear();
  for (std::size_t i = 0; i + 2 < size; i += 3) {
    const char32_t cp =
        static_cast<char32_t>((data[i] << 16 | data[i + 1] << 8 | data[i + 2]) % 0x110000);
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = EncodeUtf8(cp);
    std::string& code = k.code;
    Utf8ToCp437(utf8, code);
    if (code.size() != 1 || static_cast<std::uint8_t>(code[0]) != UnicodeToCp437(cp))
      Fail("a character did not become its one code");
    if (HasCp437(cp) && cp >= 128 && Cp437ToUnicode(static_cast<std::uint8_t>(code[0])) != cp)
      Fail("a glyph does not come back from its code");
    text += utf8;
    alone += code;
  }
  Utf8ToCp437(text, codes);
  if (codes != alone) Fail("characters convert differently in a text");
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

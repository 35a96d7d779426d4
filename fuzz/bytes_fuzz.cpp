// The byte level: what a terminal sends, with the times it arrives, into the key decoder, and
// UTF-8 text into the CP437 conversion. The decoder gives only keys and mouse events, has a
// deadline exactly while a sequence is pending, and the same bytes give the same keys whether they
// come whole, one by one, or spread over time (where a time-out splits them, as if the parts had
// come apart).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Long after any time-out.
constexpr std::int64_t kLater = 1000000;

// The keys of a run one after another, each packed in eight bytes: its length, then its bytes.
// Records of one size compare at once, and the first n keys are the first n records. The logs
// live from one input to the next, so a run allocates nothing once they have grown.
class KeyLog {
 public:
  // The bytes a record holds after its length: a decoder's key has no more.
  static constexpr std::size_t kKeyBytes = sizeof(std::uint64_t) - 1;

  // Room for the keys of `bytes` bytes decoded in any number of parts: a byte gives at most two
  // keys (a broken-off sequence and itself), and each part's end one more.
  void Clear(std::size_t bytes) {
    if (records_.size() < 3 * bytes + 1) records_.resize(3 * bytes + 1);
    size_ = 0;
  }
  void Add(std::string_view key) {
    if (size_ == records_.size()) Fail("more keys than the bytes can give");
    // Arithmetic rather than a copy through memory: this runs for every key of every pass.
    std::uint64_t packed = key.size() & 0xFF;
    for (std::size_t i = 0; i < key.size() && i < kKeyBytes; ++i)
      packed |= std::uint64_t{static_cast<std::uint8_t>(key[i])} << (8 * (i + 1));
    records_[size_++] = packed;
  }
  std::size_t size() const { return size_; }
  // Whether the first `n` keys of both logs are the same.
  bool SamePrefix(const KeyLog& other, std::size_t n) const {
    return size_ >= n && other.size_ >= n &&
           std::memcmp(records_.data(), other.records_.data(), n * sizeof(std::uint64_t)) == 0;
  }
  bool operator==(const KeyLog& other) const {
    return size_ == other.size_ && SamePrefix(other, size_);
  }
  // Key `i`, unpacked into `out`.
  std::string_view Key(std::size_t i, std::array<char, kKeyBytes>& out) const {
    const std::uint64_t packed = records_[i];
    for (std::size_t k = 0; k < kKeyBytes; ++k) out[k] = static_cast<char>(packed >> (8 * (k + 1)));
    const std::size_t size = packed & 0xFF;
    return {out.data(), size < kKeyBytes ? size : kKeyBytes};
  }

 private:
  std::vector<std::uint64_t> records_;
  std::size_t size_ = 0;
};

void Drain(KeyDecoder& decoder, KeyLog& log) {
  while (decoder.HasKey()) {
    log.Add(decoder.PeekKey());
    decoder.PopKey();
  }
}

// A deadline exactly while a sequence is pending; nothing settles before it, all at it. One copy
// shows both: still pending a millisecond before, settled at the deadline.
void CheckDeadline(const KeyDecoder& decoder) {
  const auto deadline = decoder.Deadline();
  if (deadline.has_value() != decoder.Pending()) Fail("a deadline without a pending sequence");
  if (!deadline) return;
  KeyDecoder copy = decoder;
  copy.Expire(*deadline - 1);
  if (!copy.Pending() || copy.Deadline() != deadline) Fail("settled before its deadline");
  copy.Expire(*deadline);
  if (copy.Pending() || copy.Deadline()) Fail("still pending at its deadline");
}

// Every key is one character, character 0 and a scan code, or a mouse event at a cell.
void CheckKeys(const KeyLog& log) {
  std::array<char, KeyLog::kKeyBytes> unpacked{};
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::string_view key = log.Key(i, unpacked);
    if (key.empty()) Fail("an empty key");
    if (key.size() == 1) continue;
    if (key.size() == 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) != kScanMouse)
      continue;
    const auto mouse = AsMouse(key);
    if (!mouse || MouseKey(*mouse) != key) Fail("a key that is neither a key nor a mouse event");
  }
}

// The keys of `bytes` arriving together, the pending rest settled afterwards, read as they come
// so that the type-ahead bound drops none.
void Whole(bool utf8, std::string_view bytes, KeyLog& log) {
  KeyDecoder decoder(utf8);
  for (const char c : bytes) {
    decoder.Feed(static_cast<std::uint8_t>(c), 0);
    Drain(decoder, log);
  }
  decoder.Expire(kLater);
  Drain(decoder, log);
}

// The same bytes in one read with nobody taking keys meanwhile: the first kMaxKeys keys of them,
// the rest dropped as a full keyboard buffer drops them.
void CheckTypeAhead(bool utf8, std::string_view bytes, const KeyLog& whole, KeyLog& kept) {
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 0);
  decoder.Expire(kLater);
  Drain(decoder, kept);
  const std::size_t first = whole.size() < kMaxKeys ? whole.size() : kMaxKeys;
  if (kept.size() != first || !kept.SamePrefix(whole, first))
    Fail("a full buffer kept other keys than the first ones");
}

struct DecoderRun {
  std::string bytes;
  std::vector<std::int64_t> gaps;
  std::vector<std::size_t> part_starts;
  KeyLog whole, kept, one_by_one, keys, expected;
};

void FuzzDecoder(bool utf8, const std::uint8_t* data, std::size_t size) {
  static DecoderRun run;
  std::string& bytes = run.bytes;
  std::vector<std::int64_t>& gaps = run.gaps;
  for (KeyLog* log : {&run.whole, &run.kept, &run.one_by_one, &run.keys, &run.expected})
    log->Clear(size / 2);
  // Pairs of bytes: a byte the terminal sends, and the milliseconds since the one before.
  bytes.clear();
  gaps.clear();
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    bytes.push_back(static_cast<char>(data[i]));
    gaps.push_back(data[i + 1] % 128);
  }
  Whole(utf8, bytes, run.whole);
  CheckTypeAhead(utf8, bytes, run.whole, run.kept);
  CheckKeys(run.whole);
  // One by one, read as a key loop reads: expire, feed, take the keys; quicker than any time-out.
  KeyDecoder quick(utf8);
  std::int64_t now = 0;
  for (const char c : bytes) {
    now += kEscTimeoutMs - 1;
    quick.Expire(now);
    quick.Feed(static_cast<std::uint8_t>(c), now);
    if (quick.Deadline().has_value() != quick.Pending()) Fail("a deadline without a sequence");
    Drain(quick, run.one_by_one);
  }
  quick.Expire(now + kLater);
  Drain(quick, run.one_by_one);
  if (run.one_by_one != run.whole) Fail("keys differ when the bytes come one by one");

  // At the times the input gives: where a time-out fires, the bytes after it start afresh, as
  // if each part between time-outs had come together on its own. Without a time-out that is
  // the whole, already known.
  KeyDecoder timed(utf8);
  std::vector<std::size_t>& part_starts = run.part_starts;
  part_starts.assign(1, 0);
  now = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    now += gaps[i];
    const auto deadline = timed.Deadline();
    if (deadline && now >= *deadline) part_starts.push_back(i);
    timed.Expire(now);
    timed.Feed(static_cast<std::uint8_t>(bytes[i]), now);
    CheckDeadline(timed);
    Drain(timed, run.keys);
  }
  timed.Expire(now + kLater);
  Drain(timed, run.keys);
  const KeyLog* expected = &run.whole;
  if (part_starts.size() > 1) {
    part_starts.push_back(bytes.size());
    for (std::size_t p = 0; p + 1 < part_starts.size(); ++p) {
      const std::size_t start = part_starts[p];
      Whole(utf8, std::string_view(bytes).substr(start, part_starts[p + 1] - start), run.expected);
    }
    expected = &run.expected;
  }
  if (run.keys != *expected) Fail("keys lost or invented when the bytes are spread over time");
}

struct Cp437Run {
  std::string codes, head, tail, text, alone, code;
};

void FuzzCp437(const std::uint8_t* data, std::size_t size) {
  static Cp437Run run;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  Utf8ToCp437(raw, run.codes);
  const std::string_view codes = run.codes;
  if (codes.size() > raw.size()) Fail("more codes than bytes");
  // Cut before an ASCII byte, the two halves convert to the same codes as the whole.
  for (std::size_t k = 1; k < raw.size(); ++k) {
    if (static_cast<std::uint8_t>(raw[k]) >= 0x80) continue;
    Utf8ToCp437(raw.substr(0, k), run.head);
    Utf8ToCp437(raw.substr(k), run.tail);
    if (!codes.starts_with(run.head) || codes.substr(run.head.size()) != run.tail)
      Fail("the conversion differs when the text comes in two parts");
    break;
  }
  // Whole characters: one code each, the same in a text as alone.
  run.text.clear();
  run.alone.clear();
  for (std::size_t i = 0; i + 2 < size; i += 3) {
    const char32_t cp =
        static_cast<char32_t>((data[i] << 16 | data[i + 1] << 8 | data[i + 2]) % 0x110000);
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = EncodeUtf8(cp);
    Utf8ToCp437(utf8, run.code);
    const std::string& code = run.code;
    if (code.size() != 1 || static_cast<std::uint8_t>(code[0]) != UnicodeToCp437(cp))
      Fail("a character did not become its one code");
    if (HasCp437(cp) && cp >= 128 && Cp437ToUnicode(static_cast<std::uint8_t>(code[0])) != cp)
      Fail("a glyph does not come back from its code");
    run.text += utf8;
    run.alone += code;
  }
  Utf8ToCp437(run.text, run.code);
  if (run.code != run.alone) Fail("characters convert differently in a text");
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

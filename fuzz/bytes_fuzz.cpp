// The byte level: what a terminal sends, with the times it arrives, into the key decoder, and
// UTF-8 text into the CP437 conversion. The decoder gives only keys and mouse events, has a
// deadline exactly while a sequence is pending, and the same bytes give the same keys whether they
// come whole, one by one, or spread over time (where a time-out splits them, as if the parts had
// come apart).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bytes_key_log.h"
#include "bytes_reference.h"
#include "console/cp437.h"
#include "terminal/key_decoder.h"

namespace torvel {
namespace {

using bytes_fuzz::Drain;
using bytes_fuzz::Fail;
using bytes_fuzz::KeyLog;
using bytes_fuzz::kLater;

// A deadline exactly while a sequence is pending, one time-out after the byte just fed (the Esc
// time-out when that byte began an escape). That nothing settles a millisecond before it is
// checked by the one-by-one pass, which feeds every byte then; that all settles at it, where the
// timed pass reaches one (see Settle).
void CheckDeadline(const KeyDecoder& decoder, std::uint8_t byte, std::int64_t now) {
  const auto deadline = decoder.Deadline();
  if (deadline.has_value() != decoder.Pending()) Fail("a deadline without a pending sequence");
  if (!deadline) return;
  const std::int64_t wait = *deadline - now;
  if (wait != kSequenceTimeoutMs && !(byte == 0x1B && wait == kEscTimeoutMs))
    Fail("a deadline other than one time-out after the last byte");
}

// The next byte comes at or after the pending sequence's deadline: the decoder is settled at the
// deadline itself, which must leave nothing pending. Expire does the same at any later time, so
// the keys are those of settling when the byte comes, and no copy of the decoder is needed to
// look at the boundary.
void Settle(KeyDecoder& decoder, std::int64_t deadline) {
  decoder.Expire(deadline);
  if (decoder.Pending() || decoder.Deadline()) Fail("still pending at its deadline");
}

struct DecoderRun {
  std::vector<char> bytes;
  std::vector<std::size_t> part_starts;
  KeyLog whole, keys, expected;
};

void FuzzDecoder(bool utf8, const std::uint8_t* data, std::size_t size) {
  static DecoderRun run;
  // Pairs of bytes: a byte the terminal sends, and the milliseconds since the one before. The
  // passes that feed the bytes together read them gathered; the times are read where they lie.
  const std::size_t count = size / 2;
  for (KeyLog* log : {&run.whole, &run.keys, &run.expected}) log->Clear(count);
  if (run.bytes.size() < count) run.bytes.resize(count);
  for (std::size_t i = 0; i < count; ++i) run.bytes[i] = static_cast<char>(data[2 * i]);
  const std::string_view bytes(run.bytes.data(), count);
  auto gap = [data](std::size_t i) -> std::int64_t { return data[2 * i + 1] % 128; };

  bytes_fuzz::Whole(utf8, bytes, run.whole);
  bytes_fuzz::CheckTypeAhead(utf8, bytes, run.whole);
  bytes_fuzz::CheckKeys(run.whole);
  bytes_fuzz::CheckOneByOne(utf8, bytes, run.whole);

  // At the times the input gives: where a time-out fires, the bytes after it start afresh, as
  // if each part between time-outs had come together on its own. Without a time-out that is
  // the whole, already known.
  KeyDecoder timed(utf8);
  std::vector<std::size_t>& part_starts = run.part_starts;
  part_starts.assign(1, 0);
  std::int64_t now = 0;
  for (std::size_t i = 0; i < count; ++i) {
    now += gap(i);
    // With nothing pending there is nothing to settle (the one-by-one pass asks anyway); before
    // the deadline Expire must leave the sequence be, or the keys differ from the parts'.
    if (const auto deadline = timed.Deadline(); deadline && now >= *deadline) {
      part_starts.push_back(i);
      Settle(timed, *deadline);
    } else if (deadline) {
      timed.Expire(now);
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    timed.Feed(byte, now);
    CheckDeadline(timed, byte, now);
    Drain(timed, run.keys);
  }
  timed.Expire(now + kLater);
  if (timed.Pending()) Fail("still pending long after its deadline");
  Drain(timed, run.keys);
  const KeyLog* expected = &run.whole;
  if (part_starts.size() > 1) {
    part_starts.push_back(count);
    for (std::size_t p = 0; p + 1 < part_starts.size(); ++p) {
      const std::size_t start = part_starts[p];
      bytes_fuzz::Whole(utf8, bytes.substr(start, part_starts[p + 1] - start), run.expected);
    }
    expected = &run.expected;
  }
  if (run.keys != *expected) Fail("keys lost or invented when the bytes are spread over time");
}

// The conversion of the whole text teaches the fuzzer; the conversions it is compared with run on
// the reference copy.
void FuzzCp437(const std::uint8_t* data, std::size_t size) {
  static std::string codes;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  Utf8ToCp437(raw, codes);
  bytes_fuzz::CheckCp437(raw, codes);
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

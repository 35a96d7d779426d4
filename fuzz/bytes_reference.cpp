#include "bytes_reference.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace bytes_fuzz {

using torvel::KeyDecoder;

void Whole(bool utf8, std::string_view bytes, KeyLog& log) {
  KeyDecoder decoder(utf8);
  for (const char c : bytes) {
    decoder.Feed(static_cast<std::uint8_t>(c), 0);
    Drain(decoder, log);
  }
  decoder.Expire(kLater);
  Drain(decoder, log);
}

void CheckKeys(const KeyLog& log) {
  std::array<char, KeyLog::kKeyBytes> unpacked{};
  for (std::size_t i = 0; i < log.size(); ++i) {
    const std::string_view key = log.Key(i, unpacked);
    if (key.empty()) Fail("an empty key");
    if (key.size() == 1) continue;
    if (key.size() == 2 && key[0] == '\0' &&
        static_cast<std::uint8_t>(key[1]) != torvel::kScanMouse)
      continue;
    const auto mouse = torvel::AsMouse(key);
    if (!mouse || torvel::MouseKey(*mouse) != key)
      Fail("a key that is neither a key nor a mouse event");
  }
}

void CheckTypeAhead(bool utf8, std::string_view bytes, const KeyLog& whole, KeyLog& kept) {
  KeyDecoder decoder(utf8);
  decoder.Feed(bytes, 0);
  decoder.Expire(kLater);
  Drain(decoder, kept);
  const std::size_t first = whole.size() < torvel::kMaxKeys ? whole.size() : torvel::kMaxKeys;
  if (kept.size() != first || !kept.SamePrefix(whole, first))
    Fail("a full buffer kept other keys than the first ones");
}

void CheckOneByOne(bool utf8, std::string_view bytes, const KeyLog& whole, KeyLog& keys) {
  KeyDecoder decoder(utf8);
  std::int64_t now = 0;
  for (const char c : bytes) {
    now += torvel::kEscTimeoutMs - 1;
    decoder.Expire(now);
    decoder.Feed(static_cast<std::uint8_t>(c), now);
    if (decoder.Deadline().has_value() != decoder.Pending()) Fail("a deadline without a sequence");
    Drain(decoder, keys);
  }
  decoder.Expire(now + kLater);
  Drain(decoder, keys);
  if (keys != whole) Fail("keys differ when the bytes come one by one");
}

}  // namespace bytes_fuzz

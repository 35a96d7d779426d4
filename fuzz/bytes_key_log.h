// What the byte-level target keeps of a decoder run: its keys one after another. Shared by the
// harness and the reference passes, which the fuzz build compiles against a second copy of the
// decoder under another namespace name (see fuzz/CMakeLists.txt), so nothing here lives in the
// game's namespace.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace bytes_fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Long after any time-out.
inline constexpr std::int64_t kLater = 1000000;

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

template <class Decoder>
void DrainKeys(Decoder& decoder, KeyLog& log) {
  do {
    log.Add(decoder.PeekKey());
    decoder.PopKey();
  } while (decoder.HasKey());
}

// The keys a decoder holds, into `log`. Most bytes give no key: the test for one stays at the
// call, the reading out of line.
template <class Decoder>
inline void Drain(Decoder& decoder, KeyLog& log) {
  if (decoder.HasKey()) DrainKeys(decoder, log);
}

}  // namespace bytes_fuzz

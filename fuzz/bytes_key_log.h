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
  // Inlined where it is called, so that the reference passes log their keys without the
  // address checks of the harness's copy.
  [[gnu::always_inline]] void Add(std::string_view key) {
    if (size_ == records_.size()) Fail("more keys than the bytes can give");
    records_[size_++] = Pack(key);
  }
  // Whether key `i` is `key`.
  [[gnu::always_inline]] bool Is(std::size_t i, std::string_view key) const {
    return records_[i] == Pack(key);
  }
  // A key's record: arithmetic rather than a copy through memory, a case for each length.
  [[gnu::always_inline]] static std::uint64_t Pack(std::string_view key) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    std::uint64_t packed = key.size() & 0xFF;
    switch (key.size() < kKeyBytes ? key.size() : kKeyBytes) {
      case 7:
        packed |= std::uint64_t{bytes[6]} << 56;
        [[fallthrough]];
      case 6:
        packed |= std::uint64_t{bytes[5]} << 48;
        [[fallthrough]];
      case 5:
        packed |= std::uint64_t{bytes[4]} << 40;
        [[fallthrough]];
      case 4:
        packed |= std::uint64_t{bytes[3]} << 32;
        [[fallthrough]];
      case 3:
        packed |= std::uint64_t{bytes[2]} << 24;
        [[fallthrough]];
      case 2:
        packed |= std::uint64_t{bytes[1]} << 16;
        [[fallthrough]];
      case 1:
        packed |= std::uint64_t{bytes[0]} << 8;
        break;
      default:
        break;
    }
    return packed;
  }
  std::size_t size() const { return size_; }
  // Whether the first `n` keys of both logs are the same, record by record: a memcmp would go
  // through the address checker's interceptor, which checks both ranges first.
  bool SamePrefix(const KeyLog& other, std::size_t n) const {
    if (size_ < n || other.size_ < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (records_[i] != other.records_[i]) return false;
    return true;
  }
  // The record of key `i`: its length in the low byte, then its bytes.
  std::uint64_t Record(std::size_t i) const { return records_[i]; }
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

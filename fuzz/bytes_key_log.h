// What the byte-level target keeps of a decoder run: its keys one after another. Shared by the
// harness and the reference passes, which the fuzz build compiles against a second copy of the
// decoder under another namespace name (see fuzz/CMakeLists.txt), so nothing here lives in the
// game's namespace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bytes_fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Long after any time-out.
inline constexpr std::int64_t kLater = 1000000;

// The keys of a run one after another, each packed in eight bytes: its kind and a mouse event's
// kind, its code, then a mouse event's row and column. Records compare at once, and the first n
// keys are the first n records. The logs live from one input to the next, so a run allocates
// nothing once they have grown. The key type is a parameter: the two copies of the decoder each
// have their own.
class KeyLog {
 public:
  // Room for the keys of `bytes` bytes decoded in any number of parts: a byte gives at most two
  // keys (a broken-off sequence and itself), and each part's end one more.
  void Clear(std::size_t bytes) {
    if (records_.size() < 3 * bytes + 1) records_.resize(3 * bytes + 1);
    size_ = 0;
  }
  // Inlined where it is called, so that the reference passes log their keys without the
  // address checks of the harness's copy.
  template <class Key>
  [[gnu::always_inline]] void Add(const Key& key) {
    if (size_ == records_.size()) Fail("more keys than the bytes can give");
    records_[size_++] = Pack(key);
  }
  // Whether key `i` is `key`.
  template <class Key>
  [[gnu::always_inline]] bool Is(std::size_t i, const Key& key) const {
    return records_[i] == Pack(key);
  }
  // A key's record. A row or a column beyond 24 bits would be cut, which no terminal sends.
  template <class Key>
  [[gnu::always_inline]] static std::uint64_t Pack(const Key& key) {
    constexpr std::uint64_t kCell = 0xFFFFFF;
    return static_cast<std::uint64_t>(key.kind) | static_cast<std::uint64_t>(key.mouse.kind) << 4 |
           std::uint64_t{key.code} << 8 |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.mouse.row)) & kCell) << 16 |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.mouse.column)) & kCell) << 40;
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
  bool operator==(const KeyLog& other) const {
    return size_ == other.size_ && SamePrefix(other, size_);
  }
  // The parts of key `i`, as Pack put them together.
  int Kind(std::size_t i) const { return static_cast<int>(records_[i] & 0xF); }
  int MouseKind(std::size_t i) const { return static_cast<int>(records_[i] >> 4 & 0xF); }
  int Code(std::size_t i) const { return static_cast<int>(records_[i] >> 8 & 0xFF); }
  int Row(std::size_t i) const { return static_cast<int>(records_[i] >> 16 & 0xFFFFFF); }
  int Column(std::size_t i) const { return static_cast<int>(records_[i] >> 40 & 0xFFFFFF); }

 private:
  std::vector<std::uint64_t> records_;
  std::size_t size_ = 0;
};

template <class Decoder>
void DrainKeys(Decoder& decoder, KeyLog& log) {
  do {
    log.Add(decoder.NextKey());
  } while (decoder.HasKey());
}

// The keys a decoder holds, into `log`. Most bytes give no key: the test for one stays at the
// call, the reading out of line.
template <class Decoder>
inline void Drain(Decoder& decoder, KeyLog& log) {
  if (decoder.HasKey()) DrainKeys(decoder, log);
}

}  // namespace bytes_fuzz

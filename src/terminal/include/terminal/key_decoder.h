// Turns the bytes a terminal sends into ReadKey's keys: escape sequences for cursor and
// function keys, UTF-8 characters, a lone Esc once no sequence follows it, and the mouse
// reports the game uses (a left press, a wheel step) as mouse events at the terminal's cell.
// Pure code: bytes and the times they arrived go in, keys come out, nothing sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/keys.h"

namespace torvel {

// A key the game has no name for (Alt combinations, F11, keypad 5, a garbled sequence): still
// a key, so a key loop refuses it with a click, but it matches nothing.
inline constexpr Key kKeyUnknown = Key::Scan(0);

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key: long
// enough for the bytes a terminal sends together, short enough not to be felt.
inline constexpr std::int64_t kEscTimeoutMs = 10;
// How long a sequence already under way may wait for its next byte.
inline constexpr std::int64_t kSequenceTimeoutMs = 100;
// Parameter bytes a control sequence may hold before it is given up as garbage.
inline constexpr std::size_t kMaxSequenceBytes = 32;
// Bytes a terminal's string reply (OSC, DCS, APC, PM) may hold before it is given up and what
// follows counts as keys again, so that a string that never ends cannot swallow every key.
inline constexpr std::size_t kMaxStringBytes = 512;

// Decoded keys waiting to be read, as many as the PC's keyboard buffer held; later ones are
// dropped.
inline constexpr std::size_t kMaxKeys = 15;

class KeyDecoder {
 public:
  // `utf8`: whether bytes from 128 up are UTF-8; otherwise each is a key without a name.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // The keys a terminal sends as Esc and one more byte, as its terminfo entry names them (a
  // VT52's cursor keys: Esc C is Right): `scans[b]` is the scan code of the key Esc + b, 0 for
  // none. They are read before Esc with a character counts as Alt with it; Esc [ and Esc O stay
  // the starts of longer sequences.
  void SetEscapeKeys(const std::array<std::uint8_t, 128>& scans);

  // One byte that arrived at `now_ms` (any steady clock, in milliseconds).
  void Feed(std::uint8_t byte, std::int64_t now_ms);
  void Feed(std::string_view bytes, std::int64_t now_ms);
  // Settles a sequence whose next byte is overdue at `now_ms`: a lone Esc becomes Esc.
  void Expire(std::int64_t now_ms);
  // When Expire will next have something to settle, if a sequence is under way.
  std::optional<std::int64_t> Deadline() const {
    if (state_ == State::kGround) return std::nullopt;
    return since_ms_ + (state_ == State::kEscape ? kEscTimeoutMs : kSequenceTimeoutMs);
  }
  // Drops a half-read sequence; keys already decoded stay.
  void DropPartial();

  // Whether a sequence is under way, its end or its time-out still to come.
  bool Pending() const { return state_ != State::kGround; }
  bool HasKey() const { return keys_size_ != 0; }
  // The oldest decoded key, taken from the buffer; none when there is none.
  Key NextKey() {
    if (keys_size_ == 0) return {};
    const Key key = keys_[keys_first_];
    keys_first_ = (keys_first_ + 1) & (kRingSlots - 1);
    --keys_size_;
    return key;
  }

 private:
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kCsiBracket,
    kSs3,
    kMouse,
    kSkip,
    kUtf8,
    kString,     // inside an OSC, DCS, APC or PM string
    kStringEsc,  // an Esc inside such a string: the start of its terminator
  };

  void Ground(std::uint8_t byte, std::int64_t now_ms);
  void Csi(std::uint8_t byte, std::int64_t now_ms);
  void Ss3(std::uint8_t byte, std::int64_t now_ms);
  void Utf8(std::uint8_t byte, std::int64_t now_ms);
  void Escape(std::uint8_t byte, std::int64_t now_ms);
  void String(std::uint8_t byte, std::int64_t now_ms);
  void DispatchCsi(char final_byte);
  // Whether the control sequence under way is an SGR mouse report: one cut short or grown too
  // long is dropped without a key, as a report the game has no use for is.
  bool MouseUnderWay() const { return params_size_ != 0 && params_[0] == '<'; }
  std::string_view Params() const { return {params_.data(), params_size_}; }
  void AddParam(std::uint8_t byte) { params_[params_size_++] = static_cast<char>(byte); }
  void Emit(const Key& key);
  void Enter(State state, std::int64_t now_ms);

  bool utf8_;
  std::array<std::uint8_t, 128> escape_scans_{};  // see SetEscapeKeys
  State state_ = State::kGround;
  std::int64_t since_ms_ = 0;  // arrival of the last byte of the sequence under way
  // Parameter and intermediate bytes of a control sequence, or an old-style mouse report's bytes:
  // a sequence is given up once it holds one more than kMaxSequenceBytes.
  std::array<char, kMaxSequenceBytes + 1> params_{};
  std::size_t params_size_ = 0;
  int pending_bytes_ = 0;         // UTF-8 continuation bytes or mouse report bytes still to come
  std::size_t string_bytes_ = 0;  // bytes of the string under way
  bool alt_ = false;              // the UTF-8 character under way came with Alt
  char32_t code_point_ = 0;
  // The keys waiting, oldest at keys_first_, as a ring whose slots are a power of two, so that
  // an index wraps by a mask.
  static constexpr std::size_t kRingSlots = 16;
  static_assert(kMaxKeys < kRingSlots && (kRingSlots & (kRingSlots - 1)) == 0);
  std::array<Key, kRingSlots> keys_{};
  std::size_t keys_first_ = 0;
  std::size_t keys_size_ = 0;
};

}  // namespace torvel

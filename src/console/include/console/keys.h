// A key as ReadKey returns it: a character, an extended key's scan code, or a mouse event.
#pragma once

#include <cstdint>

namespace torvel {

inline constexpr int kScanHome = 71;
inline constexpr int kScanUp = 72;
inline constexpr int kScanPgUp = 73;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanDown = 80;
inline constexpr int kScanPgDn = 81;
inline constexpr int kScanInsert = 82;
inline constexpr int kScanDelete = 83;
inline constexpr int kScanF1 = 59;  // F1-F10 are 59-68

// What the mouse did: a press of the left button, or one step of the wheel.
enum class MouseKind : std::uint8_t { kLeftPress = 1, kWheelUp = 2, kWheelDown = 3 };

// The largest row or column a mouse event carries.
inline constexpr int kMaxMouseCell = 0xFFFF;

// A mouse event at a cell, 1-based: the terminal's cell as the key decoder reads it, the
// model's 80x25 cell once the back end has placed it.
struct MouseEvent {
  MouseKind kind = MouseKind::kLeftPress;
  int row = 0;
  int column = 0;
  bool operator==(const MouseEvent&) const = default;
};

enum class KeyKind : std::uint8_t {
  kNone,       // no key is waiting
  kCharacter,  // an ordinary key: its CP437 code
  kScan,       // an extended key (cursor keys, PgUp, function keys): its scan code
  kMouse,      // a left press or a wheel step
};

struct Key {
  KeyKind kind = KeyKind::kNone;
  std::uint8_t code = 0;  // the character or the scan code
  MouseEvent mouse;       // a mouse event's kind and cell; left as it is for other keys

  static constexpr Key Char(std::uint8_t character) { return {KeyKind::kCharacter, character, {}}; }
  static constexpr Key Scan(std::uint8_t scan) { return {KeyKind::kScan, scan, {}}; }
  static constexpr Key Mouse(const MouseEvent& event) { return {KeyKind::kMouse, 0, event}; }

  // Whether a key came at all.
  explicit constexpr operator bool() const { return kind != KeyKind::kNone; }
  bool operator==(const Key&) const = default;

  // The key as the game's key loops compare it: ASCII letters upper-cased, and the scan codes
  // of letters too (so 0+107 and 0+109 become cursor left and right, as an upper-casing of the
  // character pair of an extended key does). Mouse events stay as they are.
  constexpr Key Upper() const {
    if (kind == KeyKind::kMouse || code < 'a' || code > 'z') return *this;
    return {kind, static_cast<std::uint8_t>(code - 'a' + 'A'), mouse};
  }
};

inline constexpr Key kNoKey{};
inline constexpr Key kKeyEnter = Key::Char(13);
inline constexpr Key kKeyEsc = Key::Char(27);
inline constexpr Key kKeySpace = Key::Char(' ');
inline constexpr Key kKeyBackspace = Key::Char(8);
inline constexpr Key kKeyTab = Key::Char(9);
inline constexpr Key kKeyLeft = Key::Scan(kScanLeft);
inline constexpr Key kKeyRight = Key::Scan(kScanRight);
inline constexpr Key kKeyUp = Key::Scan(kScanUp);
inline constexpr Key kKeyDown = Key::Scan(kScanDown);
inline constexpr Key kKeyPgUp = Key::Scan(kScanPgUp);
inline constexpr Key kKeyPgDn = Key::Scan(kScanPgDn);
inline constexpr Key kKeyHome = Key::Scan(kScanHome);
inline constexpr Key kKeyEnd = Key::Scan(kScanEnd);

}  // namespace torvel

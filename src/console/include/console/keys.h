// Key strings as ReadKey returns them: one character, character 0 plus a scan code, or a mouse
// event under a scan code no key has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvel {

// The key string of an extended key with scan code `scan`.
inline std::string ExtendedKey(int scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}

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

inline constexpr char kEnter = 13;
inline constexpr char kEsc = 27;
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;

inline const std::string kKeyEsc(1, kEsc);
inline const std::string kKeyEnter(1, kEnter);
inline const std::string kKeySpace(1, ' ');
inline const std::string kKeyLeft = ExtendedKey(kScanLeft);
inline const std::string kKeyRight = ExtendedKey(kScanRight);
inline const std::string kKeyUp = ExtendedKey(kScanUp);
inline const std::string kKeyDown = ExtendedKey(kScanDown);
inline const std::string kKeyPgUp = ExtendedKey(kScanPgUp);
inline const std::string kKeyPgDn = ExtendedKey(kScanPgDn);
inline const std::string kKeyHome = ExtendedKey(kScanHome);
inline const std::string kKeyEnd = ExtendedKey(kScanEnd);

// The key as the game's key loops compare it: ASCII letters upper-cased; extended keys too
// (so 0+107 and 0+109 become 0+75 and 0+77, as an upper-casing of the whole string does).
// Mouse events leave it alone.
std::string UpperKey(const std::string& key);

// What the mouse did: a press of the left button, or one step of the wheel.
enum class MouseKind : std::uint8_t { kLeftPress = 1, kWheelUp = 2, kWheelDown = 3 };

// A mouse event at a cell, 1-based: the terminal's cell as the key decoder reads it, the
// model's 80x25 cell once the back end has placed it.
struct MouseEvent {
  MouseKind kind = MouseKind::kLeftPress;
  int row = 0;
  int column = 0;
  bool operator==(const MouseEvent&) const = default;
};

// The scan code after character 0 that marks a mouse event; no key has it.
inline constexpr int kScanMouse = 0xF0;
// The largest row or column a mouse event carries.
inline constexpr int kMaxMouseCell = 0xFFFF;

// A mouse event travels with the keys, in order: "\0", kScanMouse, the kind, then the row and
// the column as two bytes each, high byte first. Row and column lie in 1..kMaxMouseCell.
std::string MouseKey(const MouseEvent& event);
// The mouse event of a key string, if it is one.
std::optional<MouseEvent> AsMouse(std::string_view key);

}  // namespace torvel

// Keys as a failed expectation shows them: "'a'", "scan 75", "left press at 3,4".
#pragma once

#include <ostream>

#include "console/keys.h"

namespace torvel {

// Writes a key as text that depends on its kind, for GoogleTest, which finds PrintTo by
// argument-dependent lookup; it must therefore stay in Key's own namespace, torvel. Character
// codes outside 0x20 to 0x7E print as numbers, so code 27 gives "character 27" instead of an
// invisible control character.
inline void PrintTo(const Key& key, std::ostream* out) {
  switch (key.kind) {
    case KeyKind::kNone:
      *out << "no key";
      return;
    case KeyKind::kCharacter:
      if (key.code >= 0x20 && key.code < 0x7F) {
        *out << '\'' << static_cast<char>(key.code) << '\'';
      } else {
        *out << "character " << static_cast<int>(key.code);
      }
      return;
    case KeyKind::kScan:
      *out << "scan " << static_cast<int>(key.code);
      return;
    case KeyKind::kMouse:
      *out << (key.mouse.kind == MouseKind::kLeftPress ? "left press"
               : key.mouse.kind == MouseKind::kWheelUp ? "wheel up"
                                                       : "wheel down")
           << " at " << key.mouse.row << "," << key.mouse.column;
      return;
  }
}

}  // namespace torvel

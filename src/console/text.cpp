/*
 * Builds padded and repeated text for drawing, and cleans text of unknown content before it is
 * printed. ShownInMessage cuts only after Printable has run, so it can rely on valid UTF-8.
 */
#include "console/text.h"

namespace torvel {

std::string Repeat(std::string_view piece, int count) {
  std::string out;
  if (count > 0) out.reserve(piece.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

std::string FormatNumber(std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  // A number wider than the field is kept whole; -42 in 6 columns gets three spaces in front.
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

std::string Printable(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += lead < 0x20 || lead == 0x7F ? '?' : static_cast<char>(lead);
      ++i;
      continue;
    }
    // The length and the smallest code point of a UTF-8 sequence with this lead byte.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4
                               : lead >= 0xE0               ? 3
                               : lead >= 0xC2               ? 2
                                                            : 0;
    char32_t cp = length == 4 ? lead & 0x07U : length == 3 ? lead & 0x0FU : lead & 0x1FU;
    bool valid = length != 0 && lead < 0xF5 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3FU);
    }
    const char32_t least = length == 4 ? 0x10000 : length == 3 ? 0x800 : 0x80;
    valid = valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) &&
            (cp < 0x80 || cp > 0x9F);
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += '?';
      // Only one byte is skipped, so a valid character right after a broken sequence is still
      // found.
      ++i;
    }
  }
  return out;
}

std::string ShownInMessage(std::string_view text) {
  constexpr std::size_t kShownBytes = 40;
  std::string shown = Printable(text);
  if (shown.size() <= kShownBytes) return shown;
  // A three-byte character at bytes 39 to 41 moves the cut back from 40 to 39, and the dots make
  // 42 bytes.
  std::size_t cut = kShownBytes;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  shown.resize(cut);
  return shown + "...";
}

}  // namespace torvel

#include "console/cp437.h"

#include <array>
#include <cstring>

namespace torvel {
namespace {

// Every glyph of the set lies below U+2700, so a flat table answers the reverse look-up, which
// every Print makes for every character; 0 marks a code point without a glyph.
constexpr char32_t kReverseLimit = 0x2700;

const std::array<std::uint8_t, kReverseLimit>& ReverseTable() {
  static const auto table = [] {
    std::array<std::uint8_t, kReverseLimit> t{};
    // Codes 128-255 first, then the glyphs of the low control codes, so 1-31 win a tie.
    for (int code = 255; code >= 128; --code) {
      const char32_t cp = kCp437Glyphs[static_cast<std::size_t>(code)];
      if (cp < kReverseLimit) t[cp] = static_cast<std::uint8_t>(code);
    }
    for (int code = 1; code < 32; ++code) {
      const char32_t cp = kCp437Glyphs[static_cast<std::size_t>(code)];
      if (cp < kReverseLimit) t[cp] = static_cast<std::uint8_t>(code);
    }
    t[U'⌂'] = 127;
    return t;
  }();
  return table;
}

// The CP437 code of a code point of 128 or more, 0 when it has none.
std::uint8_t ReverseCode(char32_t cp) {
  return cp < kReverseLimit ? ReverseTable()[cp] : 0;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  return kCp437Glyphs[code];
}

std::uint8_t UnicodeToCp437(char32_t cp) {
  if (cp < 128) return static_cast<std::uint8_t>(cp);
  const std::uint8_t code = ReverseCode(cp);
  return code != 0 ? code : static_cast<std::uint8_t>('?');
}

bool HasCp437(char32_t cp) {
  return cp < 128 || ReverseCode(cp) != 0;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  Utf8ToCp437(utf8, out);
  return out;
}

void Utf8ToCp437(std::string_view utf8, std::string& out) {
  // Every Print goes through here, so it writes into a buffer sized once and takes the common
  // one- and three-byte forms first.
  out.resize(utf8.size());
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < size) {
    const unsigned b0 = in[i];
    if (b0 < 0x80) {
      // Plain text, eight bytes a step while none of them has its top bit set.
      std::uint64_t eight;
      while (i + sizeof eight <= size) {
        std::memcpy(&eight, in + i, sizeof eight);
        if ((eight & 0x8080808080808080ULL) != 0) break;
        std::memcpy(out.data() + n, in + i, sizeof eight);
        n += sizeof eight;
        i += sizeof eight;
      }
      if (i < size && in[i] < 0x80) out[n++] = static_cast<char>(in[i++]);
      continue;
    }
    // The frames and shades are three-byte characters: taken whole when both continuation
    // bytes are there.
    if ((b0 & 0xF0) == 0xE0 && i + 2 < size) {
      const unsigned b1 = in[i + 1];
      const unsigned b2 = in[i + 2];
      if (((b1 & 0xC0) == 0x80) & ((b2 & 0xC0) == 0x80)) {
        const char32_t cp = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
        out[n++] = static_cast<char>(UnicodeToCp437(cp));
        i += 3;
        continue;
      }
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      extra = 2;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      extra = 1;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      extra = 3;
    } else {
      out[n++] = '?';
      ++i;
      continue;
    }
    bool ok = i + static_cast<std::size_t>(extra) < size;
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned b = in[i + static_cast<std::size_t>(k)];
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      out[n++] = '?';
      ++i;
      continue;
    }
    out[n++] = static_cast<char>(UnicodeToCp437(cp));
    i += static_cast<std::size_t>(extra) + 1;
  }
  out.resize(n);
}

std::string EncodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

}  // namespace torvel

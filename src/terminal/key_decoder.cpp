#include "terminal/key_decoder.h"

#include <charconv>

#include "console/cp437.h"
#include "mouse_report.h"

namespace torvel {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr int kScanBackTab = 15;
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;

constexpr Key Char(int c) {
  return Key::Char(static_cast<std::uint8_t>(c));
}

constexpr Key Extended(int scan) {
  return Key::Scan(static_cast<std::uint8_t>(scan));
}

constexpr Key Unknown() {
  return kKeyUnknown;
}

// The first number of a parameter string such as "5;3" (a modifier may follow), or 1.
int FirstParameter(std::string_view params) {
  int value = 1;
  const auto end = params.find(';');
  const auto first = params.substr(0, end);
  if (first.empty()) return value;
  const auto [ptr, ec] = std::from_chars(first.data(), first.data() + first.size(), value);
  if (ec != std::errc() || ptr != first.data() + first.size()) return -1;
  return value;
}

// The keys of "ESC [ n ~": the editing block and the function keys.
Key TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Extended(kScanHome);
    case 4:
    case 8:
      return Extended(kScanEnd);
    case 2:
      return Extended(kScanInsert);
    case 3:
      return Extended(kScanDelete);
    case 5:
      return Extended(kScanPgUp);
    case 6:
      return Extended(kScanPgDn);
    case 23:
      return Extended(kScanF11);
    case 24:
      return Extended(kScanF12);
    default:
      break;
  }
  if (number >= 11 && number <= 15) return Extended(kScanF1 + number - 11);
  if (number >= 17 && number <= 21) return Extended(kScanF1 + 5 + number - 17);
  return Unknown();
}

// The keys whose final byte is the same after CSI and SS3: cursor keys, Home, End, F1-F4.
Key LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A':
      return Extended(kScanUp);
    case 'B':
      return Extended(kScanDown);
    case 'C':
      return Extended(kScanRight);
    case 'D':
      return Extended(kScanLeft);
    case 'H':
      return Extended(kScanHome);
    case 'F':
      return Extended(kScanEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(kScanF1 + final_byte - 'P');
    default:
      return Unknown();
  }
}

// The application keypad's keys after SS3, as the characters printed on them.
Key KeypadKey(char final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') return Char('0' + final_byte - 'p');
  switch (final_byte) {
    case 'M':
      return kKeyEnter;
    case 'j':
      return Char('*');
    case 'k':
      return Char('+');
    case 'l':
      return Char(',');
    case 'm':
      return Char('-');
    case 'n':
      return Char('.');
    case 'o':
      return Char('/');
    case 'X':
      return Char('=');
    default:
      return LetterKey(final_byte);
  }
}

bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::int64_t now_ms) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c), now_ms);
}

void KeyDecoder::Feed(std::uint8_t byte, std::int64_t now_ms) {
  switch (state_) {
    case State::kGround:
      Ground(byte, now_ms);
      return;
    case State::kEscape:
      Escape(byte, now_ms);
      return;
    case State::kString:
    case State::kStringEsc:
      String(byte, now_ms);
      return;
    case State::kCsi:
      Csi(byte, now_ms);
      return;
    case State::kCsiBracket:
      state_ = State::kGround;
      Emit(byte >= 'A' && byte <= 'E' ? Extended(kScanF1 + byte - 'A') : Unknown());
      return;
    case State::kSs3:
      Ss3(byte, now_ms);
      return;
    case State::kMouse:
      since_ms_ = now_ms;
      AddParam(byte);
      if (--pending_bytes_ == 0) {
        state_ = State::kGround;
        if (const auto event = LegacyMouseReport(Params())) Emit(Key::Mouse(*event));
      }
      return;
    case State::kSkip:
      since_ms_ = now_ms;
      if (byte == kEscByte) {
        Enter(State::kEscape, now_ms);
      } else if (IsFinalByte(byte)) {
        state_ = State::kGround;
      }
      return;
    case State::kUtf8:
      Utf8(byte, now_ms);
      return;
  }
}

void KeyDecoder::SetEscapeKeys(const std::array<std::uint8_t, 128>& scans) {
  escape_scans_ = scans;
  escape_scans_['['] = escape_scans_['O'] = 0;
}

void KeyDecoder::Escape(std::uint8_t byte, std::int64_t now_ms) {
  if (byte < escape_scans_.size() && escape_scans_[byte] != 0) {
    state_ = State::kGround;
    Emit(Extended(escape_scans_[byte]));
    return;
  }
  switch (byte) {
    case '[':
      Enter(State::kCsi, now_ms);
      return;
    case 'O':
      Enter(State::kSs3, now_ms);
      return;
    case ']':
    case 'P':
    case '_':
    case '^':
      // OSC, DCS, APC, PM: a terminal's reply or report, never a key.
      Enter(State::kString, now_ms);
      string_bytes_ = 0;
      return;
    default:
      break;
  }
  if (byte >= 0x20 && byte <= 0x7F) {
    // Alt with a key.
    state_ = State::kGround;
    Emit(Unknown());
  } else if (byte >= 0x80) {
    // Alt with a character beyond ASCII: one key without a name, however many bytes it takes.
    state_ = State::kGround;
    Ground(byte, now_ms);
    alt_ = state_ == State::kUtf8;
  } else {
    // A control byte (another Esc among them) after Esc: the Esc key, then that byte.
    state_ = State::kGround;
    Emit(kKeyEsc);
    Ground(byte, now_ms);
  }
}

void KeyDecoder::String(std::uint8_t byte, std::int64_t now_ms) {
  since_ms_ = now_ms;
  if (state_ == State::kStringEsc) {
    // ST ends the string; an Esc with anything else ends it too and starts anew.
    state_ = State::kGround;
    if (byte != '\\') {
      Enter(State::kEscape, now_ms);
      Escape(byte, now_ms);
    }
  } else if (byte == 0x07) {
    state_ = State::kGround;
  } else if (byte == kEscByte) {
    state_ = State::kStringEsc;
  } else if (++string_bytes_ > kMaxStringBytes) {
    state_ = State::kGround;
    Emit(Unknown());
    Ground(byte, now_ms);
  }
}

void KeyDecoder::Ground(std::uint8_t byte, std::int64_t now_ms) {
  // The bytes with a meaning of their own first, in one switch.
  switch (byte) {
    case kEscByte:
      Enter(State::kEscape, now_ms);
      return;
    case '\r':
    case '\n':
      Emit(kKeyEnter);
      return;
    case 0x7F:
      Emit(kKeyBackspace);
      return;
    case 0:
      Emit(Unknown());
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    Emit(Char(byte));
  } else if (!utf8_) {
    Emit(Unknown());
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    pending_bytes_ = byte >= 0xF0 ? 3 : (byte >= 0xE0 ? 2 : 1);
    code_point_ = byte & (byte >= 0xF0 ? 0x07 : (byte >= 0xE0 ? 0x0F : 0x1F));
    Enter(State::kUtf8, now_ms);
  } else {
    Emit(Unknown());
  }
}

void KeyDecoder::Csi(std::uint8_t byte, std::int64_t now_ms) {
  since_ms_ = now_ms;
  if (params_size_ == 0 && byte == '[') {
    state_ = State::kCsiBracket;
  } else if (params_size_ == 0 && byte == 'M') {
    // An old-style mouse report: three raw bytes follow, gathered in params_.
    state_ = State::kMouse;
    pending_bytes_ = 3;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    AddParam(byte);
    if (params_size_ > kMaxSequenceBytes) {
      state_ = State::kSkip;
      if (!MouseUnderWay()) Emit(Unknown());
    }
  } else if (IsFinalByte(byte)) {
    state_ = State::kGround;
    DispatchCsi(static_cast<char>(byte));
  } else {
    // A control byte or a high byte breaks the sequence off.
    state_ = State::kGround;
    Emit(Unknown());
    Ground(byte, now_ms);
  }
}

void KeyDecoder::DispatchCsi(char final_byte) {
  const char lead = params_size_ == 0 ? '\0' : params_[0];
  if (lead == '<' && (final_byte == 'M' || final_byte == 'm')) {
    if (const auto event = SgrMouseReport(Params(), final_byte)) Emit(Key::Mouse(*event));
    return;
  }
  // Other private sequences (terminal replies) and focus and paste markers mean nothing to the
  // game and are dropped without a key.
  if (lead == '<' || lead == '=' || lead == '>' || lead == '?') return;
  if (params_size_ == 0 && (final_byte == 'I' || final_byte == 'O')) return;
  const int number = FirstParameter(Params());
  if (final_byte == '~' || final_byte == '^' || final_byte == '@') {
    if (number == 200 || number == 201) return;
    Emit(TildeKey(number));
  } else if (final_byte == 'Z') {
    Emit(Extended(kScanBackTab));
  } else if (final_byte >= 'a' && final_byte <= 'd') {
    // Shifted cursor keys as some terminals send them.
    Emit(LetterKey(static_cast<char>(final_byte - 'a' + 'A')));
  } else if (number == 1 ||
             (final_byte != 'P' && final_byte != 'Q' && final_byte != 'R' && final_byte != 'S')) {
    Emit(LetterKey(final_byte));
  } else {
    Emit(Unknown());
  }
}

void KeyDecoder::Ss3(std::uint8_t byte, std::int64_t now_ms) {
  since_ms_ = now_ms;
  if ((byte >= '0' && byte <= '9') || byte == ';') {
    // A modifier in front of the key; the key is the same without it.
    AddParam(byte);
    if (params_size_ > kMaxSequenceBytes) {
      state_ = State::kSkip;
      Emit(Unknown());
    }
  } else if (IsFinalByte(byte)) {
    state_ = State::kGround;
    Emit(KeypadKey(static_cast<char>(byte)));
  } else {
    state_ = State::kGround;
    Emit(Unknown());
    Ground(byte, now_ms);
  }
}

void KeyDecoder::Utf8(std::uint8_t byte, std::int64_t now_ms) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::kGround;
    alt_ = false;
    Emit(Unknown());
    Ground(byte, now_ms);
    return;
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  since_ms_ = now_ms;
  if (--pending_bytes_ > 0) return;
  state_ = State::kGround;
  const char32_t cp = code_point_;
  const bool valid = cp >= 0x80 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
  Emit(valid && HasCp437(cp) && !alt_ ? Char(UnicodeToCp437(cp)) : Unknown());
  alt_ = false;
}

void KeyDecoder::Expire(std::int64_t now_ms) {
  const auto deadline = Deadline();
  if (!deadline || now_ms < *deadline) return;
  const State state = state_;
  state_ = State::kGround;
  alt_ = false;
  if (state == State::kEscape) {
    Emit(kKeyEsc);
  } else if (state != State::kMouse && state != State::kSkip &&
             !(state == State::kCsi && MouseUnderWay())) {
    Emit(Unknown());
  }
}

void KeyDecoder::DropPartial() {
  state_ = State::kGround;
  alt_ = false;
  params_size_ = 0;
}

void KeyDecoder::Emit(const Key& key) {
  // As a PC's keyboard buffer: keys beyond what it holds are lost, so a flood costs no memory.
  if (keys_size_ >= kMaxKeys) return;
  keys_[(keys_first_ + keys_size_) & (kRingSlots - 1)] = key;
  ++keys_size_;
}

void KeyDecoder::Enter(State state, std::int64_t now_ms) {
  state_ = state;
  since_ms_ = now_ms;
  params_size_ = 0;
}

}  // namespace torvel

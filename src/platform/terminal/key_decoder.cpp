#include "platform/terminal/key_decoder.h"

#include <optional>

#include "machine/cp437.h"

namespace korvald {
namespace {

// Longer numbers than this belong to no key; the sequence is read to its end and dropped.
constexpr int kLargestParameter = 9999;

KeyEvent key(std::string text) {
  return KeyEvent{KeyEvent::Kind::Key, std::move(text)};
}

KeyEvent character(unsigned char code) {
  return key(std::string(1, static_cast<char>(code)));
}

KeyEvent extended(int code) {
  return key(extendedKey(code));
}

using namespace scan;

// The scan code of a cursor or function key named by the final byte of a CSI or SS3
// sequence (ESC [ A, ESC O P, ...), or 0.
int cursorOrFunctionKey(unsigned char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'R':
      return kF3;
    case 'S':
      return kF4;
    default:
      return 0;
  }
}

// The scan code of ESC [ n ~, or 0.
int tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
      return kF1;
    case 12:
      return kF2;
    case 13:
      return kF3;
    case 14:
      return kF4;
    case 15:
      return kF5;
    case 17:
      return kF6;
    case 18:
      return kF7;
    case 19:
      return kF8;
    case 20:
      return kF9;
    case 21:
      return kF10;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return 0;
  }
}

// The character a keypad key sends in the terminal's application keypad mode (ESC O p is
// keypad 0), or 0.
char applicationKeypadCharacter(unsigned char final) {
  if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return '\r';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return 0;
  }
}

bool isFinalByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The modifier of xterm's modifier parameter (1 + Shift 1 + Alt 2 + Ctrl 4; 0 when there
// is none). The combinations the PC has no codes for give no modifier of ours.
std::optional<Modifier> modifierOf(int parameter) {
  switch (parameter) {
    case 0:
    case 1:
      return Modifier::None;
    case 2:
      return Modifier::Shift;
    case 3:
      return Modifier::Alt;
    case 5:
      return Modifier::Ctrl;
    default:
      return std::nullopt;
  }
}

// The key for `plainScan` with xterm's modifier parameter, if the PC has a code for it.
void pushModified(int plainScan, int modifierParameter, std::vector<KeyEvent>& events) {
  const std::optional<Modifier> modifier = modifierOf(modifierParameter);
  if (!modifier) return;
  if (const int code = modifiedScan(plainScan, *modifier)) events.push_back(extended(code));
}

}  // namespace

void KeyDecoder::reset() {
  state_ = State::Ground;
  parameters_[0] = parameters_[1] = 0;
  parameterCount_ = 0;
  parameterOverflow_ = false;
  intermediate_ = false;
  codePoint_ = 0;
  utf8Remaining_ = 0;
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now, std::vector<KeyEvent>& events) {
  if (bytes.empty()) return;
  expire(now, events);
  lastByteAt_ = now;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!step(byte, events)) {
      reset();
      ground(byte, events);
    }
  }
}

void KeyDecoder::expire(std::int64_t now, std::vector<KeyEvent>& events) {
  if (!waiting() || now - lastByteAt_ < kEscapeWaitNanoseconds) return;
  if (state_ == State::Escape) events.push_back(character(0x1B));
  // Alt+Shift+O sends what begins a sequence; only the silence after it tells them apart.
  if (state_ == State::Ss3 && parameterCount_ == 0 && !intermediate_) {
    events.push_back(extended(altCharacterScan('O')));
  }
  reset();
}

void KeyDecoder::ground(unsigned char byte, std::vector<KeyEvent>& events) {
  const bool afterCarriageReturn = lastWasCarriageReturn_;
  lastWasCarriageReturn_ = false;
  if (byte >= 0x20 && byte < 0x7F) {
    events.push_back(character(byte));
    return;
  }
  switch (byte) {
    case 0x1B:
      state_ = State::Escape;
      return;
    case 0x03:
      events.push_back({KeyEvent::Kind::Break, {}});
      return;
    case 0x1A:
      events.push_back({KeyEvent::Kind::Suspend, {}});
      return;
    case '\r':
      lastWasCarriageReturn_ = true;
      events.push_back(character('\r'));
      return;
    case '\n':
      // A terminal sends CR or LF for Enter; pasted text may carry both for one line.
      if (!afterCarriageReturn) events.push_back(character('\r'));
      return;
    case 0x7F:
    case 0x08:
      events.push_back(character('\b'));
      return;
    case 0x00:
      return;  // Ctrl+Space: no character the game knows
    default:
      break;
  }
  if (byte < 0x20) {
    events.push_back(character(byte));  // other control keys give their ASCII code, as on a PC
  } else if (!utf8_) {
    if (byte == 0x9B) state_ = State::Csi;
    if (byte == 0x8F) state_ = State::Ss3;
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    state_ = State::Utf8;
    codePoint_ = byte & 0x1F;
    utf8Remaining_ = 1;
    utf8Minimum_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_ = State::Utf8;
    codePoint_ = byte & 0x0F;
    utf8Remaining_ = 2;
    utf8Minimum_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::Utf8;
    codePoint_ = byte & 0x07;
    utf8Remaining_ = 3;
    utf8Minimum_ = 0x10000;
  }
  // Anything else (a stray continuation byte, an invalid lead byte) is dropped.
}

bool KeyDecoder::step(unsigned char byte, std::vector<KeyEvent>& events) {
  switch (state_) {
    case State::Ground:
      ground(byte, events);
      return true;

    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else if (byte == 0x1B) {
        events.push_back(character(0x1B));  // the first of two Esc presses
      } else if (byte >= 0x20 && byte < 0x7F) {
        // Terminals send Alt with a character as Esc and the character.
        if (const int code = altCharacterScan(static_cast<char>(byte))) {
          events.push_back(extended(code));
        }
        reset();
      } else {
        events.push_back(character(0x1B));
        return false;
      }
      return true;

    case State::Csi:
    case State::Ss3:
      if (byte >= '0' && byte <= '9') {
        if (parameterCount_ == 0) parameterCount_ = 1;
        if (parameterCount_ <= 2) {
          int& parameter = parameters_[parameterCount_ - 1];
          parameter = parameter * 10 + (byte - '0');
          if (parameter > kLargestParameter) {
            parameterOverflow_ = true;
            parameter = kLargestParameter;
          }
        }
      } else if (byte == ';' || byte == ':') {
        parameterCount_ = (parameterCount_ == 0 ? 1 : parameterCount_) + 1;
        if (parameterCount_ > 16) parameterCount_ = 16;
      } else if (byte >= 0x3C && byte <= 0x3F) {
        parameterOverflow_ = true;  // private parameters (mouse reports and the like)
      } else if (byte >= 0x20 && byte <= 0x2F) {
        intermediate_ = true;
      } else if (byte == '[' && state_ == State::Csi && parameterCount_ == 0 && !intermediate_ &&
                 !parameterOverflow_) {
        state_ = State::LinuxFunction;
      } else if (isFinalByte(byte)) {
        if (state_ == State::Csi) {
          finishCsi(byte, events);
        } else {
          finishSs3(byte, events);
        }
        reset();
      } else {
        return false;  // a control byte or ESC cuts the sequence short; it is dropped
      }
      return true;

    case State::LinuxFunction:
      if (byte >= 'A' && byte <= 'E') {
        events.push_back(extended(kF1 + (byte - 'A')));
      } else if (byte < 0x20 || byte >= 0x7F) {
        return false;
      }
      reset();
      return true;

    case State::Utf8: {
      if ((byte & 0xC0) != 0x80) return false;
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--utf8Remaining_ > 0) return true;
      const char32_t point = codePoint_;
      const bool valid =
          point >= utf8Minimum_ && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
      reset();
      if (valid) {
        if (const auto code = cp437::fromUnicode(point); code && *code >= 0x20) {
          events.push_back(character(*code));
        }
      }
      return true;
    }
  }
  return true;
}

void KeyDecoder::finishCsi(unsigned char final, std::vector<KeyEvent>& events) {
  if (parameterOverflow_ || intermediate_ || parameterCount_ > 2) return;
  const int modifier = parameters_[1];
  if (final == '~') {
    if (const int code = tildeKey(parameters_[0])) pushModified(code, modifier, events);
    return;
  }
  // ESC [ A, or with a modifier ESC [ 1 ; 5 A; any other first number is no key.
  if (parameters_[0] > 1) return;
  if (final == 'Z') {
    // Shift+Tab: the PC has no code for Tab with anything else.
    if (modifier <= 2) events.push_back(extended(scan::kShiftTab));
    return;
  }
  if (const int code = cursorOrFunctionKey(final)) pushModified(code, modifier, events);
}

void KeyDecoder::finishSs3(unsigned char final, std::vector<KeyEvent>& events) {
  if (parameterOverflow_ || intermediate_ || parameterCount_ > 2) return;
  // The modifier is the second number (ESC O 1 ; 2 P), or the only one in the older form
  // (ESC O 2 P).
  const int modifier = parameterCount_ == 1 ? parameters_[0] : parameters_[1];
  if (parameterCount_ == 2 && parameters_[0] > 1) return;
  if (const int code = cursorOrFunctionKey(final)) {
    pushModified(code, modifier, events);
  } else if (parameterCount_ == 0) {
    if (const char c = applicationKeypadCharacter(final)) {
      events.push_back(character(static_cast<unsigned char>(c)));
    }
  }
}

}  // namespace korvald

#include "platform/window/keyboard.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "machine/cp437.h"

namespace korvald {

int scan::altLetter(char letter) {
  // The letters in the order of their keys' codes: three rows of the keyboard.
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row) {
    const std::size_t at = kRows[row].find(letter);
    if (at != std::string_view::npos) return kFirst[row] + static_cast<int>(at);
  }
  return 0;
}

namespace {

KeyEvent key(std::string text) {
  return {KeyEvent::Kind::Key, std::move(text)};
}
KeyEvent extended(int code) {
  return key(extendedKey(code));
}

// A function key's code: F1..F10 run on from `first`, F11 and F12 have codes of their own.
std::optional<int> functionKey(SDL_Keycode sym, SDL_Keymod mod) {
  int number = 0;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) number = static_cast<int>(sym - SDLK_F1) + 1;
  if (sym == SDLK_F11) number = 11;
  if (sym == SDLK_F12) number = 12;
  if (number == 0) return std::nullopt;
  const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
  if (number <= 10) {
    const int first = alt     ? scan::kAltF1
                      : ctrl  ? scan::kCtrlF1
                      : shift ? scan::kShiftF1
                              : scan::kF1;
    return first + number - 1;
  }
  const bool eleven = number == 11;
  if (alt) return eleven ? scan::kAltF11 : scan::kAltF12;
  if (ctrl) return eleven ? scan::kCtrlF11 : scan::kCtrlF12;
  if (shift) return eleven ? scan::kShiftF11 : scan::kShiftF12;
  return eleven ? scan::kF11 : scan::kF12;
}

// The cursor keys, plain and with Ctrl.
struct CursorKey {
  int plain;
  int ctrl;
};

std::optional<CursorKey> cursorKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP:
      return CursorKey{scan::kUp, scan::kCtrlUp};
    case SDLK_DOWN:
      return CursorKey{scan::kDown, scan::kCtrlDown};
    case SDLK_LEFT:
      return CursorKey{scan::kLeft, scan::kCtrlLeft};
    case SDLK_RIGHT:
      return CursorKey{scan::kRight, scan::kCtrlRight};
    case SDLK_HOME:
      return CursorKey{scan::kHome, scan::kCtrlHome};
    case SDLK_END:
      return CursorKey{scan::kEnd, scan::kCtrlEnd};
    case SDLK_PAGEUP:
      return CursorKey{scan::kPageUp, scan::kCtrlPageUp};
    case SDLK_PAGEDOWN:
      return CursorKey{scan::kPageDown, scan::kCtrlPageDown};
    case SDLK_INSERT:
      return CursorKey{scan::kInsert, scan::kCtrlInsert};
    case SDLK_DELETE:
      return CursorKey{scan::kDelete, scan::kCtrlDelete};
    default:
      return std::nullopt;
  }
}

// A keypad key by its place: its digit with Num Lock on, its cursor key with it off.
struct KeypadKey {
  char digit;
  int cursor;  // 0: none (the 5)
};

std::optional<KeypadKey> keypadKey(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_0:
      return KeypadKey{'0', scan::kInsert};
    case SDL_SCANCODE_KP_1:
      return KeypadKey{'1', scan::kEnd};
    case SDL_SCANCODE_KP_2:
      return KeypadKey{'2', scan::kDown};
    case SDL_SCANCODE_KP_3:
      return KeypadKey{'3', scan::kPageDown};
    case SDL_SCANCODE_KP_4:
      return KeypadKey{'4', scan::kLeft};
    case SDL_SCANCODE_KP_5:
      return KeypadKey{'5', 0};
    case SDL_SCANCODE_KP_6:
      return KeypadKey{'6', scan::kRight};
    case SDL_SCANCODE_KP_7:
      return KeypadKey{'7', scan::kHome};
    case SDL_SCANCODE_KP_8:
      return KeypadKey{'8', scan::kUp};
    case SDL_SCANCODE_KP_9:
      return KeypadKey{'9', scan::kPageUp};
    case SDL_SCANCODE_KP_PERIOD:
      return KeypadKey{'.', scan::kDelete};
    default:
      return std::nullopt;
  }
}

// Alt+digit, Alt+- and Alt+= run on from Alt+1.
int altDigitRow(SDL_Keycode sym) {
  if (sym >= SDLK_1 && sym <= SDLK_9) return scan::kAlt1 + static_cast<int>(sym - SDLK_1);
  if (sym == SDLK_0) return scan::kAlt1 + 9;
  if (sym == SDLK_MINUS) return scan::kAlt1 + 10;
  if (sym == SDLK_EQUALS) return scan::kAlt1 + 11;
  return 0;
}

}  // namespace

void Keyboard::keyDown(const SDL_Keysym& pressed, std::vector<KeyEvent>& keys) {
  const SDL_Keycode sym = pressed.sym;
  const auto mod = static_cast<SDL_Keymod>(pressed.mod);
  const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT, shift = mod & KMOD_SHIFT;
  textGiven_ = false;

  if (ctrl && (sym == SDLK_c || pressed.scancode == SDL_SCANCODE_PAUSE)) {
    keys.push_back({KeyEvent::Kind::Break, {}});
    textGiven_ = true;
    return;
  }
  if (const auto keypad = keypadKey(pressed.scancode)) {
    // With Num Lock on the text input would give the digit too; taken from here, it counts
    // whatever the text input does.
    textGiven_ = true;
    if (mod & KMOD_NUM && !shift) {
      keys.push_back(key(std::string(1, keypad->digit)));
    } else if (keypad->cursor != 0) {
      keys.push_back(extended(keypad->cursor));
    }
    return;
  }
  if (const auto function = functionKey(sym, mod)) {
    keys.push_back(extended(*function));
    return;
  }
  if (const auto cursor = cursorKey(sym)) {
    keys.push_back(extended(ctrl ? cursor->ctrl : cursor->plain));
    return;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      keys.push_back(key(ctrl ? "\n" : "\r"));
      return;
    case SDLK_ESCAPE:
      keys.push_back(key("\x1b"));
      return;
    case SDLK_BACKSPACE:
      keys.push_back(key(ctrl ? "\x7f" : "\b"));
      return;
    case SDLK_TAB:
      keys.push_back(shift ? extended(scan::kShiftTab) : key("\t"));
      return;
    default:
      break;
  }
  // Characters come as text, except with Alt or Ctrl held: then the key is the chord's.
  if (alt) {
    textGiven_ = true;
    if (sym >= SDLK_a && sym <= SDLK_z) {
      keys.push_back(extended(scan::altLetter(static_cast<char>(sym))));
    } else if (const int code = altDigitRow(sym)) {
      keys.push_back(extended(code));
    }
  } else if (ctrl) {
    textGiven_ = true;
    if (sym >= SDLK_a && sym <= SDLK_z) {
      keys.push_back(key(std::string(1, static_cast<char>(sym - SDLK_a + 1))));
    }
  }
}

void Keyboard::textInput(const char* utf8, std::vector<KeyEvent>& keys) {
  if (textGiven_) {
    textGiven_ = false;
    return;
  }
  // Four bytes a character, in the machine's order.
  char* wide = SDL_iconv_string("UTF-32LE", "UTF-8", utf8, std::strlen(utf8) + 1);
  if (!wide) return;
  for (const char* at = wide;; at += 4) {
    char32_t point = 0;
    for (int byte = 3; byte >= 0; --byte) {
      point = point << 8 | static_cast<unsigned char>(at[byte]);
    }
    if (point == 0) break;
    if (const auto code = cp437::fromUnicode(point); code && *code >= 0x20) {
      keys.push_back(key(std::string(1, static_cast<char>(*code))));
    }
  }
  SDL_free(wide);
}

}  // namespace korvald

#include "platform/window/keyboard.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "machine/cp437.h"

namespace korvald {

namespace {

KeyEvent key(std::string text) {
  return {KeyEvent::Kind::Key, std::move(text)};
}
KeyEvent extended(int code) {
  return key(extendedKey(code));
}

// The one modifier the PC gives a key a code of its own for; Alt wins over Ctrl, Ctrl over
// Shift.
Modifier modifierOf(SDL_Keymod mod) {
  return mod & KMOD_ALT     ? Modifier::Alt
         : mod & KMOD_CTRL  ? Modifier::Ctrl
         : mod & KMOD_SHIFT ? Modifier::Shift
                            : Modifier::None;
}

// The plain scan code of a function or cursor key, or 0.
int plainScan(SDL_Keycode sym) {
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return scan::kF1 + static_cast<int>(sym - SDLK_F1);
  switch (sym) {
    case SDLK_F11:
      return scan::kF11;
    case SDLK_F12:
      return scan::kF12;
    case SDLK_UP:
      return scan::kUp;
    case SDLK_DOWN:
      return scan::kDown;
    case SDLK_LEFT:
      return scan::kLeft;
    case SDLK_RIGHT:
      return scan::kRight;
    case SDLK_HOME:
      return scan::kHome;
    case SDLK_END:
      return scan::kEnd;
    case SDLK_PAGEUP:
      return scan::kPageUp;
    case SDLK_PAGEDOWN:
      return scan::kPageDown;
    case SDLK_INSERT:
      return scan::kInsert;
    case SDLK_DELETE:
      return scan::kDelete;
    default:
      return 0;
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
  if (const int plain = plainScan(sym)) {
    // A combination the PC has no code for gives no key.
    if (const int code = modifiedScan(plain, modifierOf(mod))) keys.push_back(extended(code));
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
    if (sym >= 0 && sym < 0x80) {
      if (const int code = altCharacterScan(static_cast<char>(sym))) {
        keys.push_back(extended(code));
      }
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

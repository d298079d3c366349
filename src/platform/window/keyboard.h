#pragma once
// SDL's key events as the PC keyboard gives them to the machine: characters from SDL's
// text input (in code page 437), every other key as "\0" and its BIOS scan code from the
// key going down. A key that SDL reports both ways (a keypad digit, Alt+letter) counts once.
#include <vector>

#include <SDL.h>

#include "machine/pc_keys.h"

namespace korvald {

// The BIOS codes of the keys with modifiers, as the extended keyboard gives them.
// (Named so that the shared table of PC keys can take their place.)
namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kShiftF1 = 84;  // to Shift+F10: 93
inline constexpr int kCtrlF1 = 94;   // to Ctrl+F10: 103
inline constexpr int kAltF1 = 104;   // to Alt+F10: 113
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;
inline constexpr int kCtrlPageDown = 118;
inline constexpr int kCtrlHome = 119;
inline constexpr int kAlt1 = 120;  // to Alt+9: 128, then Alt+0 129, Alt+- 130, Alt+= 131
inline constexpr int kCtrlPageUp = 132;
inline constexpr int kShiftF11 = 135;
inline constexpr int kShiftF12 = 136;
inline constexpr int kCtrlF11 = 137;
inline constexpr int kCtrlF12 = 138;
inline constexpr int kAltF11 = 139;
inline constexpr int kAltF12 = 140;
inline constexpr int kCtrlUp = 141;
inline constexpr int kCtrlDown = 145;
inline constexpr int kCtrlInsert = 146;
inline constexpr int kCtrlDelete = 147;
// Alt+letter is the scan code of the letter's key.
int altLetter(char letter);
}  // namespace scan

class Keyboard {
 public:
  // A key went down (or repeats): appends its PC key, if it gives one that is not a
  // character; Ctrl+C and Ctrl+Break append a Break.
  void keyDown(const SDL_Keysym& key, std::vector<KeyEvent>& keys);
  // Text was typed: appends each character that code page 437 has as a key of its own,
  // unless the key that typed it was given already.
  void textInput(const char* utf8, std::vector<KeyEvent>& keys);

 private:
  // The key last pressed was given from its key event: its text is not another key.
  bool textGiven_ = false;
};

}  // namespace korvald

#pragma once
// SDL's key events as the PC keyboard gives them to the machine: characters from SDL's
// text input (in code page 437), every other key as "\0" and its BIOS scan code from the
// key going down. A key that SDL reports both ways (a keypad digit, Alt+letter) counts once.
#include <vector>

#include <SDL.h>

#include "machine/pc_keys.h"

namespace korvald {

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

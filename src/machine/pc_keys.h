#pragma once
// The keys of a PC keyboard as the game reads them: a character key is a one-character
// text, a key without a character is "\0" followed by its scan code.
#include <string>

namespace korvald {

namespace scan {
inline constexpr int kF1 = 59;
inline constexpr int kF2 = 60;
inline constexpr int kF3 = 61;
inline constexpr int kF4 = 62;
inline constexpr int kF5 = 63;
inline constexpr int kF6 = 64;
inline constexpr int kF7 = 65;
inline constexpr int kF8 = 66;
inline constexpr int kF9 = 67;
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
}  // namespace scan

// The key text of a key without a character.
inline std::string extendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// What a keyboard gives the machine: a key for the type-ahead queue, or one of the two
// keys the machine itself answers.
struct KeyEvent {
  enum class Kind {
    Key,      // `key` holds the game's key text
    Break,    // Ctrl+Break (Ctrl+C on a terminal)
    Suspend,  // Ctrl+Z
  };
  Kind kind = Kind::Key;
  std::string key;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace korvald

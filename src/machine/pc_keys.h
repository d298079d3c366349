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
inline constexpr int kShiftTab = 15;
}  // namespace scan

// The modifier held with a key, as far as the PC gives such keys codes of their own.
enum class Modifier { None, Shift, Ctrl, Alt };

// The PC's code for `plainScan` (a scan code above) with `modifier` held, or 0 where the
// PC has none. Shift with a cursor key gives the cursor key itself, as on the PC.
constexpr int modifiedScan(int plainScan, Modifier modifier) {
  using namespace scan;
  if (modifier == Modifier::None) return plainScan;
  // F1..F10 run in blocks of ten: Shift 84.., Ctrl 94.., Alt 104...
  if (plainScan >= kF1 && plainScan <= kF10) {
    const int block = modifier == Modifier::Shift ? 84 : modifier == Modifier::Ctrl ? 94 : 104;
    return block + (plainScan - kF1);
  }
  if (plainScan == kF11 || plainScan == kF12) {
    const int first = modifier == Modifier::Shift ? 135 : modifier == Modifier::Ctrl ? 137 : 139;
    return first + (plainScan - kF11);
  }
  struct Cursor {
    int plain, ctrl, alt;
  };
  constexpr Cursor kCursorKeys[] = {
      {kHome, 119, 151},   {kUp, 141, 152},     {kPageUp, 132, 153}, {kLeft, 115, 155},
      {kRight, 116, 157},  {kEnd, 117, 159},    {kDown, 145, 160},   {kPageDown, 118, 161},
      {kInsert, 146, 162}, {kDelete, 147, 163},
  };
  for (const Cursor& key : kCursorKeys) {
    if (key.plain != plainScan) continue;
    return modifier == Modifier::Shift  ? key.plain
           : modifier == Modifier::Ctrl ? key.ctrl
                                        : key.alt;
  }
  return 0;
}

// The PC's code for Alt with the character key `c` (a letter of either case, a digit, "-"
// or "="), or 0. A letter's code is the scan code of its key.
constexpr int altCharacterScan(char c) {
  constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int kRowStarts[] = {16, 30, 44};
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  for (int row = 0; row < 3; ++row) {
    for (int n = 0; kRows[row][n] != '\0'; ++n) {
      if (kRows[row][n] == lower) return kRowStarts[row] + n;
    }
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return 0;
}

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

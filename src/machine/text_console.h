#pragma once
// The game's only path to the machine: screen, keyboard, speaker, clock and program end.
// Every numeric argument is rounded to the nearest integer, ties to even, before use.
#include <stdexcept>
#include <string>

namespace korvald {

// Thrown by the console when an argument is outside its range; the program ends with
// the message on standard error.
class IllegalFunctionCall : public std::runtime_error {
 public:
  IllegalFunctionCall() : std::runtime_error("Illegal function call") {}
};

// Thrown to end the program: by endProgram() with status 0, by Ctrl+Break with 130, by a
// terminating signal with 128 + its number. Not a std::exception, so no catch-all in the
// game can swallow it.
struct ProgramExit {
  int status = 0;
};

class TextConsole {
 public:
  virtual ~TextConsole() = default;

  // Sets the output position. The row must lie in the text window (row 25 always may),
  // the column in 1..80.
  virtual void locate(float row, float column) = 0;
  // Colours for later output and clearing: foreground 0..15, or 16..31 for the same
  // colour blinking; background 0..15, of which 8..15 show as 0..7.
  virtual void setColor(float foreground, float background) = 0;
  // Changes the foreground only.
  virtual void setColor(float foreground) = 0;
  // Writes CP437 text at the position, then a line break. Text that would pass column 80
  // while the position is not in column 1 starts with a line break.
  virtual void printText(const std::string& text) = 0;
  // The same without the closing line break.
  virtual void printTextInline(const std::string& text) = 0;
  // A blank (or "-"), the digits of the whole number, a blank, a line break.
  virtual void printNumber(float value) = 0;
  // All 25 rows become blanks in the current colours; position 1, 1.
  virtual void clearScreen() = 0;
  // The rows that scroll (1..24 at start); position top, 1.
  virtual void setTextWindow(float top, float bottom) = 0;
  // Never waits: "" when no key is queued, else the oldest key, either one character or
  // "\0" followed by the PC scan code.
  virtual std::string readKey() = 0;
  // `count` copies (0..255) of a CP437 code. The text is the console's own and holds
  // until the next repeatChar() or spaces(); copy it to keep it longer.
  virtual const std::string& repeatChar(float count, float code) = 0;
  // `count` blanks (0..255), held the same way.
  virtual const std::string& spaces(float count) = 0;
  // A tone of `frequency` hertz for `duration` ticks of 1/18.2 s. Waits for a tone still
  // sounding, then returns while the new one plays.
  virtual void playTone(float frequency, float duration) = 0;
  // Local clock time in seconds since midnight, to 0.01 s.
  virtual float secondsSinceMidnight() = 0;
  // Reseeds the random generator from the bits of a 64-bit double.
  virtual void seedRandom(double seed) = 0;
  // The next random number in [0, 1).
  virtual float randomFraction() = 0;
  // Ends the program with status 0; the screen stays as it is, the cursor is shown.
  [[noreturn]] virtual void endProgram() = 0;
  // An empty counted loop: the game's only way to take time.
  virtual void busyWait(float count) = 0;
};

}  // namespace korvald

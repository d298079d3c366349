#pragma once
// Every status the program ends with, named once. The help text, the manual page and the
// README list the same ones; a test holds the three to this header.
namespace korvald::exit_status {

// The game ended by itself (quit from the menu or the quit question); --help, --version.
inline constexpr int kSuccess = 0;
// No host could be opened (no terminal and no window), or standard output took no text.
inline constexpr int kNoHost = 1;
// A command line the program does not understand.
inline constexpr int kUsage = 2;
// The game stopped with "Illegal function call".
inline constexpr int kIllegalFunctionCall = 5;
// An internal error (EX_SOFTWARE).
inline constexpr int kInternalError = 70;
// The machine's Ctrl+Break: Ctrl+C in the terminal and the window.
inline constexpr int kCtrlBreak = 130;
// A terminating signal ends the program as a shell reports it: 128 plus its number.
inline constexpr int kSignalBase = 128;
constexpr int ofSignal(int number) {
  return kSignalBase + number;
}

}  // namespace korvald::exit_status

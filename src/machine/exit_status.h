#pragma once
// The statuses a host ends the program with: a closed window, Ctrl+Break and the signals.
// The program's own statuses (its command line, its recordings) are program/exit_status.h's,
// which lists every status the program ends with.
namespace korvald::exit_status {

// The game ended by itself (quit from the menu or the quit question), or its window was
// closed; --help, --version.
inline constexpr int kSuccess = 0;
// The machine's Ctrl+Break: Ctrl+C in the terminal and the window.
inline constexpr int kCtrlBreak = 130;
// A terminating signal ends the program as a shell reports it: 128 plus its number.
inline constexpr int kSignalBase = 128;
constexpr int ofSignal(int number) {
  return kSignalBase + number;
}

}  // namespace korvald::exit_status

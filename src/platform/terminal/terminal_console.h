#pragma once
// The console the game is played on: the emulated machine shown on a real terminal, with
// real time kept in step with the machine's clock.
#include <string>
#include <vector>

#include "machine/emulated_console.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/posix_terminal.h"
#include "platform/terminal/renderer.h"
#include "machine/pace.h"

namespace korvald {

class TerminalConsole final : public EmulatedConsole {
 public:
  // Takes over the terminal on standard input and output. Throws TerminalUnavailable when
  // there is none.
  explicit TerminalConsole(MachineCosts costs = kPeriodMachine);
  ~TerminalConsole() override { restore(); }

  // Shows the last changes and gives the terminal back as it was found. Every ending of the
  // program passes through here (the destructor too); a second call does nothing.
  void restore() noexcept;

  // The terminal's window size needed for the 80x25 screen.
  static constexpr int kRowsNeeded = Screen::kRows;
  static constexpr int kColumnsNeeded = Screen::kColumns;
  // The notice shown while the terminal is smaller than that.
  static std::vector<std::string> tooSmallNotice(int rows, int columns);

 protected:
  // The game calls the console in tight loops; between frame deadlines this is one compare.
  void timePassed() override {
    if (pace_.mayBeDue(emulatedNanoseconds(), screen().revision()) &&
        pace_.due(emulatedNanoseconds(), screen().revision())) {
      atFrameDeadline();
    }
  }
  double localClockSeconds() override;
  void toneStarted(int frequency, int duration) override;

 private:
  void atFrameDeadline();
  // Returns true when something reached the terminal.
  bool present();
  // Waits up to `nanoseconds` for input and signals and acts on them; may hold the game,
  // suspend it, or end it with ProgramExit.
  void takeInput(std::int64_t nanoseconds);
  void handleSignal(int number);
  void handleEvents(bool keysCount);
  void measure();
  void holdWhileTooSmall();
  void showNotice();
  void resumed();

  PosixTerminal terminal_;
  Renderer renderer_;
  KeyDecoder decoder_;
  TerminalPace pace_;
  std::string input_;
  std::vector<KeyEvent> events_;
  PosixTerminal::Size size_{};
  bool tooSmall_ = false;
  bool holding_ = false;
  bool bellPending_ = false;
  std::uint64_t keysArrived_ = 0;
  bool restored_ = false;
};

}  // namespace korvald

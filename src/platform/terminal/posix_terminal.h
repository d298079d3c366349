#pragma once
// The terminal on standard input and output, through termios, poll and a self-pipe for
// signals. It owns every change made to the terminal and the process's signal handling,
// and restore() undoes them all: one routine for every way the program ends.
#include <poll.h>
#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/host.h"

namespace korvald {

// Standard input or output is not a terminal, or not one that can show the game (TERM unset
// or "dumb"), or it cannot be set up.
class TerminalUnavailable : public HostUnavailable {
 public:
  using HostUnavailable::HostUnavailable;
};

class PosixTerminal {
 public:
  struct Size {
    int rows;
    int columns;
  };
  struct Wake {
    std::vector<int> signals;  // in the order they came
    bool hangUp = false;       // the terminal is gone
    // The wait ran out with nothing come: this long was waited, at the least. -1 otherwise.
    std::int64_t slept = -1;
  };

  // Saves the terminal settings, installs the signal handlers and enters raw mode with
  // the cursor hidden. Throws TerminalUnavailable.
  PosixTerminal();
  ~PosixTerminal() { restore(); }
  PosixTerminal(const PosixTerminal&) = delete;
  PosixTerminal& operator=(const PosixTerminal&) = delete;

  // Gives the terminal back as it was found: colours reset, cursor shown on the line below
  // what the program drew, the saved settings, the old signal handlers. Safe to call twice.
  void restore() noexcept;
  // Stops the process as a full-screen program does on Ctrl+Z: terminal restored while
  // stopped, raw mode and hidden cursor again once continued. Returns false, with nothing
  // changed, when the process cannot be stopped (see canStop()).
  bool suspend();
  // True when a stop signal would stop this process: its process group is not orphaned,
  // so a shell is there to continue it.
  static bool canStop();
  // Raw mode and hidden cursor once more (after the process was stopped from outside).
  void reenter();

  // The last row the program's picture takes, counted from the terminal's top, for placing
  // the cursor below it on the way out.
  void setPictureRows(int rows) { pictureRows_ = rows; }
  // Bytes for the terminal each time the program gives it back (the old title) and each
  // time it takes it up again after a suspension (its own title once more).
  void setLeavingBytes(std::string leaving, std::string reentering) {
    leaving_ = std::move(leaving);
    reentering_ = std::move(reentering);
  }
  // The window size; {0, 0} when the terminal does not say.
  Size size() const;
  // Writes all of `bytes`, waiting for a slow terminal as long as it takes, unless the
  // program must end first: a terminating signal or Ctrl+C while the terminal takes
  // nothing (output stopped, a frozen connection) ends the wait, and what came is kept for
  // the next wait(). Returns false when not all was written (or the terminal is gone).
  bool write(std::string_view bytes);
  // Waits up to `nanoseconds` (never when 0, forever when negative) for input or a signal;
  // appends what was typed to `input`.
  Wake wait(std::int64_t nanoseconds, std::string& input);
  // The program is ending: from now on a write waits for a stalled terminal only a little
  // (kEndingNanoseconds in all), so that the end never hangs on it.
  void ending();

  static constexpr std::int64_t kEndingNanoseconds = 100'000'000;

 private:
  void enterRawMode();
  void leaveRawMode();
  void resumeOutput() const;
  // Waits until the terminal takes more output; false when the program must end first.
  bool waitUntilWritable();
  // Gets `bytes` to a terminal that stalled as the program ends, at the cost of the frames
  // still waiting for it.
  void writeOverStall(std::string_view bytes);
  // Writes what the terminal takes without waiting, removing it from `bytes`; true when
  // all went (else errno says why).
  static bool writeAtOnce(std::string_view& bytes);
  // Follows what the bytes the terminal took leave turned on.
  void noteTaken(std::string_view taken);
  // Moves the signal numbers in the pipe to pending_.
  void drainSignals();
  void installHandlers();
  // Opens the set wait() waits on, where the system has one.
  void openWaitSet();
  // poll() of standard input and the signal pipe, through the set where there is one.
  int waitFor(pollfd (&fds)[2], int milliseconds) const;
  void restoreHandlers();

  termios saved_{};
  int savedStatusFlags_ = 0;  // of standard output's file description, shared with the shell
  bool active_ = false;
  // What came while a write waited, for the next wait().
  Wake pending_;
  std::string pendingInput_;
  std::int64_t endingDeadline_ = -1;  // on the steady clock; -1 while not ending
  int pipeRead_ = -1;
  int pipeWrite_ = -1;
  int waitSet_ = -1;  // the epoll set of standard input and the pipe; -1: poll() them
  // What the bytes taken so far leave on: synchronized output begun and not ended, and
  // wrapping turned off and not on again (a frame cut short); and whether they ever were.
  struct Framing {
    bool synchronized = false;
    bool noWrap = false;
    bool everSynchronized = false;
    bool everNoWrap = false;
  };
  Framing framing_;
  int pictureRows_ = 0;
  std::string leaving_;
  std::string reentering_;
  struct SavedHandler {
    int signal;
    struct sigaction action;
  };
  std::vector<SavedHandler> savedHandlers_;
};

}  // namespace korvald

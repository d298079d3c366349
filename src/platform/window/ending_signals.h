#pragma once
// The signals to end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, and those such as
// SIGUSR1 and SIGALRM whose default ends it without a word) while the window is open:
// caught, so that the game ends through the console as a closed window does (its recording
// finished and named) with the status a shell reports, 128 + n. The handler only writes the
// signal's number into a pipe that the window's waits watch.
#include <signal.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvald {

class EndingSignals {
 public:
  // Catches them; one that was ignored when the program started stays ignored, as whoever
  // started it asked.
  EndingSignals();
  // Puts back what there was before.
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // The descriptor to watch for one that came; -1 when none could be caught.
  int descriptor() const { return read_; }
  // The number of a signal that came since the last look, if any.
  std::optional<int> take();
  // How often the pipe was read (for the tests).
  std::uint64_t reads() const { return reads_; }

 private:
  std::uint64_t reads_ = 0;
  int read_ = -1;
  int write_ = -1;
  std::vector<std::pair<int, struct sigaction>> saved_;  // the handlers before ours
};

}  // namespace korvald

#pragma once
// The console every real host plugs into: the emulated machine, with real time kept in
// step with its clock. It owns the frame deadlines and the pace, looks in on the host
// seldom while the game only waits for a key, takes up the pace again when a key ends such
// a wait, hands tones to the host, and turns the host's endings into ProgramExit.
#include <cstdint>
#include <vector>

#include "machine/emulated_console.h"
#include "machine/host.h"
#include "machine/pace.h"

namespace korvald {

class HostConsole final : public EmulatedConsole {
 public:
  explicit HostConsole(Host& host, MachineCosts costs = kPeriodMachine);

  // Shows the program's last screen, as the machine would leave it; before the host is
  // given back, on every ending.
  void finish() noexcept;

 protected:
  // The game calls the console in tight loops; between frame deadlines this is one compare.
  void timePassed() override {
    if (pace_.mayBeDue(emulatedNanoseconds(), screen().revision()) &&
        pace_.due(emulatedNanoseconds(), screen().revision())) {
      atFrameDeadline();
    }
  }
  double localClockSeconds() override { return host_.localSecondsSinceMidnight(); }
  void toneStarted(int frequency, int duration) override { host_.soundTone(frequency, duration); }

 private:
  void atFrameDeadline();
  // Waits up to `nanoseconds` for the host and acts on what it reports.
  void takeInput(std::int64_t nanoseconds);

  Host& host_;
  Pace pace_;
  std::vector<HostEvent> events_;
  std::uint64_t keysArrived_ = 0;
};

}  // namespace korvald

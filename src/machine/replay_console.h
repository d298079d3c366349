#pragma once
// A recording played back with no display and no pace, as fast as the CPU goes: the
// machine alone, fed from a Playback, for checking a recording against its own game.
#include "machine/emulated_console.h"
#include "machine/playback.h"

namespace korvald {

class ReplayConsole final : public EmulatedConsole {
 public:
  ReplayConsole(Playback& playback, MachineCosts costs = kPeriodMachine)
      : EmulatedConsole(costs), playback_(playback), stopStep_(playback.stopStep()) {}

 protected:
  void timePassed() override {
    if (steps() >= stopStep_) playback_.stopNow();
  }
  double localClockSeconds() override { return playback_.nextClockSeconds(); }
  void collectKeys() override {
    while (const std::string* key = playback_.nextKeyFor(keyReads())) typeAhead().push(*key);
  }

 private:
  Playback& playback_;
  std::uint64_t stopStep_;
};

}  // namespace korvald

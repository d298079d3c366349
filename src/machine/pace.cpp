/*
 * Sets frame deadlines in emulated time and works out the sleep that keeps real time level, from
 * the pair of clock readings last stored by rebase.
 */
#include "machine/pace.h"

namespace korvald {

bool Pace::due(std::int64_t emulated, std::uint64_t revision) {
  if (revision > idleRevision_) {
    idle_ = false;
    idleRevision_ = kNotIdle;
    // Counted from the last frame, not from now: a change 100 ms into an idle wait is due at once
    // at 60 frames per second.
    nextDeadline_ = lastFrame_ + frameNanoseconds_;
  }
  return emulated >= nextDeadline_;
}

std::int64_t Pace::ahead(std::int64_t emulated, std::int64_t real) {
  const std::int64_t difference = (emulated - emulatedBase_) - (real - realBase_);
  if (difference < -kLargestLag) {
    rebase(emulated, real);
    return 0;
  }
  return difference > 0 ? difference : 0;
}

void Pace::framePresented(std::int64_t emulated, bool changed, bool mayIdle,
                          std::uint64_t revision) {
  lastFrame_ = emulated;
  idle_ = !changed && mayIdle;
  idleRevision_ = idle_ ? revision : kNotIdle;
  nextDeadline_ = emulated + (idle_ ? kIdleFrameNanoseconds : frameNanoseconds_);
}

void Pace::rebase(std::int64_t emulated, std::int64_t real) {
  emulatedBase_ = emulated;
  realBase_ = real;
}

}  // namespace korvald

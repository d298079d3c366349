#include "machine/playback.h"

#include <utility>

#include "machine/text_console.h"

namespace korvald {

Playback::Playback(MachineInput input, Stop stop, int status)
    : input_(std::move(input)),
      stop_(stop),
      status_(status),
      // A program that ends by itself does so after its last step: a step more means it
      // went on where the recorded one had ended.
      stopStep_(stop == Stop::kByItself ? input_.steps + 1 : input_.steps) {}

void Playback::stopNow() const {
  switch (stop_) {
    case Stop::kFromOutside:
      throw ProgramExit{status_};
    case Stop::kRunsOut:
      throw PlaybackEnded{PlaybackEnded::Why::kRanOut};
    case Stop::kByItself:
      break;
  }
  throw PlaybackEnded{PlaybackEnded::Why::kDiverged};
}

double Playback::nextClockSeconds() {
  if (nextClock_ == input_.clockReads.size()) throw PlaybackEnded{PlaybackEnded::Why::kDiverged};
  // Half a hundredth above the recorded value: the console's rounding down gives it back
  // whatever the double's last bit does.
  return (static_cast<double>(input_.clockReads[nextClock_++]) + 0.5) / 100.0;
}

const std::string* Playback::nextKeyFor(std::uint64_t keyReads) {
  if (nextKey_ == input_.keys.size() || input_.keys[nextKey_].keyReads > keyReads) return nullptr;
  return &input_.keys[nextKey_++].key;
}

}  // namespace korvald

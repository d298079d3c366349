#include <utility>

#include "recording/events.h"
#include "recording/recording.h"

namespace korvald {

using namespace events;

Recorder::Recorder(RecordingHeader header) {
  recording_.header = std::move(header);
}

void Recorder::clockRead(std::int64_t centiseconds) {
  recording_.input.clockReads.push_back(centiseconds);
}

void Recorder::keyQueued(std::uint64_t keyReads, const std::string& key) {
  recording_.input.keys.push_back({keyReads, key});
}

void Recorder::checkpoint(std::int64_t /*emulatedNanoseconds*/, const Screen& screen) {
  if (recording_.header.formatVersion >= 2)
    recording_.checkpoints.push_back(screenChecksum(screen));
}

void Recorder::endedFromOutside(std::uint64_t steps, int status) {
  outsideStatus_ = status;
  outsideSteps_ = steps;
}

void Recorder::finish(std::uint64_t steps, RecordedEnding ending) {
  ending.fromOutside = outsideStatus_.has_value();
  if (outsideStatus_) {
    ending.status = *outsideStatus_;
    steps = outsideSteps_;
  }
  recording_.input.steps = steps;
  recording_.ending = ending;
}

void Recorder::restart() {
  *this = Recorder(std::move(recording_.header));
}

Bytes Recorder::header() const {
  return headerBytes(recording_.header);
}

Bytes Recorder::takeBlock(std::uint64_t steps) {
  const MachineInput& input = recording_.input;
  if (!started_) {
    crc_ = crc32(header());
    started_ = true;
  }
  if (endingWritten_) return {};
  const bool ending = recording_.ending.has_value();
  if (ending) {
    steps = input.steps;
  } else {
    recording_.input.steps = steps;
  }
  const std::size_t checkpoints = recording_.checkpoints.size();
  if (!ending && clockWritten_ == input.clockReads.size() && keysWritten_ == input.keys.size() &&
      checkpointsWritten_ == checkpoints && steps == stepsWritten_) {
    return {};
  }
  Bytes payload;
  putEvents(payload,
            {recording_, clockWritten_, input.clockReads.size(), keysWritten_, input.keys.size(),
             checkpointsWritten_, checkpoints, stepsWritten_},
            steps, ending);
  Bytes block;
  putBlock(block, crc_, payload);
  clockWritten_ = input.clockReads.size();
  keysWritten_ = input.keys.size();
  checkpointsWritten_ = checkpoints;
  stepsWritten_ = steps;
  endingWritten_ = ending;
  return block;
}

}  // namespace korvald

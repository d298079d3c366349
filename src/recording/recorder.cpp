#include <utility>

#include "recording/events.h"
#include "recording/recording.h"

namespace korvald {

using namespace events;

namespace {
// More than a second's block of play takes.
constexpr std::size_t kBlockRoom = 256;
}  // namespace

Recorder::Recorder(RecordingHeader header) {
  recording_.header = std::move(header);
  // Room for minutes of play from the start, so that a game's first minutes grow no list;
  // past that each doubles, a few times in the longest game.
  recording_.input.clockReads.reserve(256);
  recording_.input.keys.reserve(256);
  recording_.checkpoints.reserve(64);
  payload_.reserve(kBlockRoom);
  block_.reserve(kBlockRoom);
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

const Bytes& Recorder::takeBlock(std::uint64_t steps) {
  const MachineInput& input = recording_.input;
  if (!started_) {
    crc_ = crc32(header());
    started_ = true;
  }
  // The block and its payload are made in the same room each time: once it has grown to a
  // block's size, taking one allocates nothing.
  block_.clear();
  if (endingWritten_) return block_;
  const bool ending = recording_.ending.has_value();
  if (ending) {
    steps = input.steps;
  } else {
    recording_.input.steps = steps;
  }
  const std::size_t checkpoints = recording_.checkpoints.size();
  if (!ending && clockWritten_ == input.clockReads.size() && keysWritten_ == input.keys.size() &&
      checkpointsWritten_ == checkpoints && steps == stepsWritten_) {
    return block_;
  }
  payload_.clear();
  putEvents(payload_,
            {recording_, clockWritten_, input.clockReads.size(), keysWritten_, input.keys.size(),
             checkpointsWritten_, checkpoints, stepsWritten_},
            steps, ending);
  putBlock(block_, crc_, payload_);
  clockWritten_ = input.clockReads.size();
  keysWritten_ = input.keys.size();
  checkpointsWritten_ = checkpoints;
  stepsWritten_ = steps;
  endingWritten_ = ending;
  return block_;
}

}  // namespace korvald

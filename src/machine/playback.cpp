#include "machine/playback.h"

#include <utility>

#include "machine/text_console.h"

namespace korvald {

namespace {

// An input held whole in memory.
class HeldInput final : public InputSource {
 public:
  explicit HeldInput(MachineInput input) : input_(std::move(input)) {}
  bool nextClockRead(std::int64_t& centiseconds) override {
    if (nextClock_ == input_.clockReads.size()) return false;
    centiseconds = input_.clockReads[nextClock_++];
    return true;
  }
  const RecordedKey* nextKey() override {
    return nextKey_ == input_.keys.size() ? nullptr : &input_.keys[nextKey_];
  }
  void takeKey() override { ++nextKey_; }
  std::size_t clockReadsLeft() const override { return input_.clockReads.size() - nextClock_; }

 private:
  MachineInput input_;
  std::size_t nextClock_ = 0;
  std::size_t nextKey_ = 0;
};

}  // namespace

Playback::Playback(MachineInput input, Stop stop, int status)
    : stop_(stop),
      status_(status),
      stopStep_(stop == Stop::kByItself ? input.steps + 1 : input.steps) {
  source_ = std::make_unique<HeldInput>(std::move(input));
}

Playback::Playback(std::unique_ptr<InputSource> source, std::uint64_t steps, Stop stop, int status)
    : source_(std::move(source)),
      stop_(stop),
      status_(status),
      // A program that ends by itself does so after its last step: a step more means it
      // went on where the recorded one had ended.
      stopStep_(stop == Stop::kByItself ? steps + 1 : steps) {}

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
  std::int64_t centiseconds = 0;
  if (!source_->nextClockRead(centiseconds)) throw PlaybackEnded{PlaybackEnded::Why::kDiverged};
  // Half a hundredth above the recorded value: the console's rounding down gives it back
  // whatever the double's last bit does.
  return (static_cast<double>(centiseconds) + 0.5) / 100.0;
}

const std::string* Playback::nextKeyFor(std::uint64_t keyReads) {
  const RecordedKey* key = source_->nextKey();
  if (key == nullptr || key->keyReads > keyReads) return nullptr;
  key_ = key->key;
  source_->takeKey();
  return &key_;
}

}  // namespace korvald

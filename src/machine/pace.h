#pragma once
// Keeps real time in step with the emulated clock. The host console asks mayBeDue() on every
// call, so those two compares are all the fast path costs; only at a frame deadline does
// it read the real clock and learn how long to sleep.
#include <cstdint>
#include <limits>

namespace korvald {

class Pace {
 public:
  // At most `framesPerSecond` frames per emulated second (the host's refresh).
  explicit Pace(int framesPerSecond = 60) : frameNanoseconds_(1'000'000'000 / framesPerSecond) {}
  // While nothing on the screen changes (the game waits at a prompt) the machine checks
  // in less often: each wake-up costs far more than the game's own waiting loop. A change
  // on the screen brings the ordinary frame rate back at once, and a key ends the wait.
  static constexpr std::int64_t kIdleFrameNanoseconds = 250'000'000;
  // Behind real time by more than this (a slow terminal, a stall), the machine does not
  // race to catch up; it goes on at its pace from there.
  static constexpr std::int64_t kLargestLag = 250'000'000;

  // True when a frame may be due: emulated time reached the deadline, or the screen
  // changed while idle.
  bool mayBeDue(std::int64_t emulated, std::uint64_t revision) const {
    return emulated >= nextDeadline_ || revision > idleRevision_;
  }
  // True when a frame is due now; a change while idle brings the ordinary deadline back.
  bool due(std::int64_t emulated, std::uint64_t revision);

  // How far emulated time is ahead of real time (nanoseconds; the time to sleep), or 0 when
  // it is not. Re-bases when real time has run too far ahead.
  std::int64_t ahead(std::int64_t emulated, std::int64_t real);
  // A frame was presented at `emulated`, showing something new or not. With nothing new
  // (and `mayIdle`), the next deadline is an idle one.
  void framePresented(std::int64_t emulated, bool changed, bool mayIdle, std::uint64_t revision);
  // Emulated and real time correspond from here on (at the start, after a pause, when a key
  // ends an idle wait).
  void rebase(std::int64_t emulated, std::int64_t real);
  bool idle() const { return idle_; }

 private:
  static constexpr std::uint64_t kNotIdle = std::numeric_limits<std::uint64_t>::max();

  std::int64_t frameNanoseconds_;
  std::int64_t emulatedBase_ = 0;
  std::int64_t realBase_ = 0;
  std::int64_t lastFrame_ = 0;
  std::int64_t nextDeadline_ = 0;
  std::uint64_t idleRevision_ = kNotIdle;
  bool idle_ = false;
};

}  // namespace korvald

#include "machine/host_console.h"

#include <algorithm>
#include <utility>

namespace korvald {

std::string playbackPositionText(std::int64_t at, std::int64_t length) {
  if (at < 0) return {};
  const auto clock = [](std::int64_t nanoseconds) {
    const std::int64_t seconds = std::max<std::int64_t>(nanoseconds, 0) / 1'000'000'000;
    return std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
           std::to_string(seconds % 60);
  };
  return clock(at) + (length > 0 ? " / " + clock(length) : "");
}

HostConsole::HostConsole(Host& host, MachineCosts costs, MachineObserver* observer,
                         PlaybackOptions playback)
    : EmulatedConsole(costs),
      host_(host),
      pace_(host.framesPerSecond()),
      observer_(observer),
      playback_(playback.playback),
      commandOf_(playback.commandOf),
      speed_(playback.speed),
      unseenUntil_(playback.unseenUntil),
      takeOverAtStop_(playback.takeOverAtStop),
      length_(playback.lengthNanoseconds) {
  if (observer_ != nullptr) nextCheckpoint_ = kCheckpointNanoseconds;
  if (playback_ != nullptr) {
    stopStep_ = playback_->stopStep();
    realBase_ = host_.monotonicNanoseconds();
  }
  pace_.rebase(emulatedNanoseconds(), playback_ ? playbackNow() : host_.monotonicNanoseconds());
}

void HostConsole::finish() noexcept {
  try {
    host_.present(screen());
  } catch (...) {
    // Nothing to be done: the host is given back all the same.
  }
}

std::string HostConsole::speedText(int speed, bool paused) {
  static constexpr const char* kNames[] = {"x1/4", "x1/2", "x1",  "x2",
                                           "x4",   "x8",   "x16", "as fast as possible"};
  std::string text = speed == kNormalPlaybackSpeed ? "" : kNames[speed];
  if (paused) text += text.empty() ? "paused" : " (paused)";
  return text;
}

double HostConsole::localClockSeconds() {
  const double seconds =
      playback_ ? playback_->nextClockSeconds() : host_.localSecondsSinceMidnight();
  if (observer_ != nullptr) observer_->clockRead(centisecondsOf(seconds));
  return seconds;
}

void HostConsole::collectKeys() {
  if (playback_ == nullptr) return;
  while (const std::string* key = playback_->nextKeyFor(keyReads())) {
    if (typeAhead().push(*key) && observer_ != nullptr) observer_->keyQueued(keyReads(), *key);
  }
}

void HostConsole::checkpoint() {
  const std::int64_t now = emulatedNanoseconds();
  nextCheckpoint_ = (now / kCheckpointNanoseconds + 1) * kCheckpointNanoseconds;
  observer_->checkpoint(now, screen());
}

void HostConsole::playbackStops() {
  if (takeOverAtStop_ && playback_->stop() != Playback::Stop::kByItself) {
    takeOver();
    return;
  }
  if (observer_ != nullptr && playback_->stop() == Playback::Stop::kFromOutside) {
    observer_->endedFromOutside(steps(), playback_->status());
  }
  playback_->stopNow();
}

void HostConsole::atFrameDeadline() {
  if (playback_ != nullptr) {
    atPlaybackFrame();
    return;
  }
  const bool changed = host_.present(screen());
  const std::uint64_t keysBefore = keysArrived_;
  std::int64_t now = host_.monotonicNanoseconds();
  std::int64_t ahead = pace_.ahead(emulatedNanoseconds(), now);
  // The sleep takes the keys and events in; with no time to sleep, only a look for them.
  if (ahead <= 0) takeInput(0);
  for (; ahead > 0; ahead = pace_.ahead(emulatedNanoseconds(), now)) {
    if (pace_.idle() && keysArrived_ != keysBefore) {
      // The game was only waiting for this key: it need not sleep out the idle stretch.
      pace_.rebase(emulatedNanoseconds(), now);
      break;
    }
    takeInput(ahead);
    now = host_.nanosecondsAfterWait();
  }
  pace_.framePresented(emulatedNanoseconds(), changed, !host_.keyPending(), screen().revision());
  if (observer_ != nullptr) observer_->frameDone(steps());
}

std::int64_t HostConsole::playbackNow() {
  const std::int64_t real = host_.monotonicNanoseconds() - realBase_;
  const int quarters = kPlaybackSpeedQuarters[speed_];
  return playbackBase_ + (quarters == 0 ? real : real * quarters / 4);
}

void HostConsole::changeSpeed(int speed) {
  const std::int64_t now = playbackNow();
  realBase_ = host_.monotonicNanoseconds();
  playbackBase_ = now;
  speed_ = speed;
  resync_ = true;  // the pace goes on from here at the new speed, with no catching up
  host_.showStatus(speedText(speed_, paused_));
}

bool HostConsole::jumping() {
  if (unseenUntil_ == 0) return false;
  if (emulatedNanoseconds() < unseenUntil_) return true;
  unseenUntil_ = 0;
  changeSpeed(speed_);  // the pace goes on from here
  return false;
}

void HostConsole::atPlaybackFrame() {
  if (jumping()) {
    // The machine alone, as fast as it goes, with a look for the player's keys now and
    // then: a look at a terminal is a system call, dearer than a frame of the machine, and
    // an emulated second goes by in a few microseconds of a jump.
    if (emulatedNanoseconds() >= nextJumpLook_) {
      nextJumpLook_ = emulatedNanoseconds() + kJumpLookNanoseconds;
      takeInput(0);
    }
    pace_.framePresented(emulatedNanoseconds(), true, false, screen().revision());
    if (observer_ != nullptr) observer_->frameDone(steps());
    return;
  }
  // Faster than x1, the host is shown no more frames than at x1: the rest would only be
  // thrown away on its way to the display.
  const std::int64_t real = host_.monotonicNanoseconds();
  const bool show = speed_ <= kNormalPlaybackSpeed || real >= nextShown_;
  bool changed = true;
  if (show) {
    changed = host_.present(screen());
    nextShown_ = real + 1'000'000'000 / 60;
    if (const std::int64_t second = emulatedNanoseconds() / 1'000'000'000; second != shownSecond_) {
      shownSecond_ = second;
      host_.showPosition(emulatedNanoseconds(), length_);
    }
  }
  takeInput(0);
  for (;;) {
    while (paused_ && playback_ != nullptr) takeInput(-1);
    if (playback_ == nullptr) break;  // taken over: the game's own pace from the next frame
    if (unseenUntil_ != 0) break;     // a jump: it begins at once, however long the wait was
    if (resync_) {
      pace_.rebase(emulatedNanoseconds(), playbackNow());
      resync_ = false;
    }
    if (speed_ == kFastestPlaybackSpeed) break;
    const std::int64_t ahead = pace_.ahead(emulatedNanoseconds(), playbackNow());
    if (ahead <= 0) break;
    // The wait is real time: the playback's clock moves `quarters / 4` times as fast.
    takeInput(ahead * 4 / kPlaybackSpeedQuarters[speed_] + 1);
  }
  pace_.framePresented(emulatedNanoseconds(), changed, !host_.keyPending(), screen().revision());
  if (observer_ != nullptr) observer_->frameDone(steps());
}

void HostConsole::steer(const std::string& key) {
  switch (commandOf_ != nullptr ? commandOf_(key) : PlaybackCommand::kNone) {
    case PlaybackCommand::kPauseOrGoOn:
      paused_ = !paused_;
      if (!paused_) changeSpeed(speed_);  // rebases: the time paused is no time behind
      host_.showStatus(speedText(speed_, paused_));
      break;
    case PlaybackCommand::kFaster:
      if (speed_ < kFastestPlaybackSpeed) changeSpeed(speed_ + 1);
      break;
    case PlaybackCommand::kSlower:
      if (speed_ > 0) changeSpeed(speed_ - 1);
      break;
    case PlaybackCommand::kStop:
      throw PlaybackEnded{PlaybackEnded::Why::kStopped};
    case PlaybackCommand::kForward:
      seek(emulatedNanoseconds() + kPlaybackJumpNanoseconds);
      break;
    case PlaybackCommand::kToEnd:
      sentToTheEnd_ = true;
      seek(std::numeric_limits<std::int64_t>::max());
      break;
    case PlaybackCommand::kBack:
      seek(emulatedNanoseconds() - kPlaybackJumpNanoseconds);
      break;
    case PlaybackCommand::kToStart:
      seek(0);
      break;
    case PlaybackCommand::kTakeOver:
      takeOver();
      break;
    case PlaybackCommand::kNone:
      break;
  }
}

void HostConsole::seek(std::int64_t nanoseconds) {
  // The machine cannot run backwards: a jump back plays the game again from its start.
  if (nanoseconds < emulatedNanoseconds()) {
    throw PlaybackRestart{std::max<std::int64_t>(nanoseconds, 0)};
  }
  if (length_ > 0 && nanoseconds >= length_) sentToTheEnd_ = true;
  unseenUntil_ = nanoseconds;
}

void HostConsole::takeOver() {
  playback_ = nullptr;
  stopStep_ = std::numeric_limits<std::uint64_t>::max();
  takenOver_ = true;
  paused_ = false;
  unseenUntil_ = 0;
  speed_ = kNormalPlaybackSpeed;
  host_.showStatus("");
  host_.showPosition(-1, 0);
  // Real time takes up the game from here, at the period pace.
  pace_.rebase(emulatedNanoseconds(), host_.monotonicNanoseconds());
}

void HostConsole::takeInput(std::int64_t nanoseconds) {
  host_.wait(nanoseconds, events_);
  // Taken out first: presenting may let the host report more. Both lists keep their room
  // from wake to wake.
  std::vector<HostEvent>& events = takenEvents_;
  events.clear();
  events.swap(events_);
  for (HostEvent& event : events) {
    switch (event.kind) {
      case HostEvent::Kind::Key:
        if (playback_ != nullptr) {
          steer(event.text);
        } else {
          // A key lost to a full queue is no input for a recording.
          if (typeAhead().push(event.text) && observer_ != nullptr) {
            observer_->keyQueued(keyReads(), event.text);
          }
          ++keysArrived_;
        }
        break;
      case HostEvent::Kind::End:
        // A playback ended from outside is one the player stopped, not the recorded game's
        // end: it is no ending of the game's.
        if (playback_ != nullptr) throw PlaybackEnded{PlaybackEnded::Why::kStopped, event.status};
        if (observer_ != nullptr) observer_->endedFromOutside(steps(), event.status);
        throw ProgramExit{event.status};
      case HostEvent::Kind::SetAside:
        throw ProgramSetAside{};
      case HostEvent::Kind::Seek:
        if (playback_ != nullptr) seek(event.at);
        break;
      case HostEvent::Kind::Redraw:
        host_.present(screen());
        break;
      case HostEvent::Kind::Resumed:
        host_.present(screen());
        if (playback_ != nullptr) {
          changeSpeed(speed_);
        } else {
          pace_.rebase(emulatedNanoseconds(), host_.monotonicNanoseconds());
        }
        break;
    }
  }
}

}  // namespace korvald

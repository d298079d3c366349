#pragma once
// The console every real host plugs into: the emulated machine, with real time kept in
// step with its clock. It owns the frame deadlines and the pace, looks in on the host
// seldom while the game only waits for a key, takes up the pace again when a key ends such
// a wait, hands tones to the host, and turns the host's endings into ProgramExit.
//
// It can tell a recorder what came in from outside (MachineObserver), and can play a
// recording back (Playback): then the host's keys no longer reach the game but steer the
// playback, as the commands the program layer reads in them (pause, faster, slower, stop).
// Played back with no display and no pace at all, it is the machine alone as fast as the
// CPU goes: the one way a recording is fed to the machine, checked or watched.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "machine/emulated_console.h"
#include "machine/host.h"
#include "machine/pace.h"
#include "machine/playback.h"

namespace korvald {

// What a key of the host asks of a playback.
enum class PlaybackCommand {
  kNone,
  kPauseOrGoOn,
  kFaster,
  kSlower,
  kStop,
  kBack,      // ten seconds back
  kForward,   // ten seconds on
  kToStart,   // back to the start
  kToEnd,     // on to the last screen
  kTakeOver,  // the host's keys reach the game from here on: the player plays on
};

// How far a jump of the playback goes.
inline constexpr std::int64_t kPlaybackJumpNanoseconds = 10'000'000'000;

// Thrown by a playback sent back in time: the machine cannot run backwards, so the game is
// played again from its start, with no display up to `nanoseconds` of emulated time. Not a
// std::exception, so no catch-all in the game swallows it.
struct PlaybackRestart {
  std::int64_t nanoseconds = 0;
};

// The playback's speeds, slowest first, in quarters of x1 (x1/4 .. x16); 0 has no pace.
inline constexpr int kPlaybackSpeedQuarters[] = {1, 2, 4, 8, 16, 32, 64, 0};
inline constexpr int kNormalPlaybackSpeed = 2;
inline constexpr int kFastestPlaybackSpeed = 7;

struct PlaybackOptions {
  Playback* playback = nullptr;
  // What a key of the host means to the playback; the keys never reach the game. Null:
  // they mean nothing.
  PlaybackCommand (*commandOf)(const std::string& key) = nullptr;
  int speed = kNormalPlaybackSpeed;  // where it starts, an index of kPlaybackSpeedQuarters
  // Played with no display and no pace up to this emulated time (a jump), then at `speed`.
  std::int64_t unseenUntil = 0;
  // How long the recording plays (its ending's time); 0 when not known.
  std::int64_t lengthNanoseconds = 0;
  // Where the recording stops without the program's own end (it runs out, or the host
  // ended it), the host's keys take the game over instead.
  bool takeOverAtStop = false;
};

class HostConsole final : public EmulatedConsole {
 public:
  explicit HostConsole(Host& host, MachineCosts costs = kPeriodMachine,
                       MachineObserver* observer = nullptr, PlaybackOptions playback = {});

  // Shows the program's last screen, as the machine would leave it; before the host is
  // given back, on every ending.
  void finish() noexcept;

  int speed() const { return speed_; }
  bool paused() const { return paused_; }
  // Whether the player took the playback over: the game went on with the host's keys.
  bool takenOver() const { return takenOver_; }
  // Whether the player sent the playback to its end (End, or a jump past its length): its
  // last screen is to stay.
  bool sentToTheEnd() const { return sentToTheEnd_; }
  // "x1/4" .. "x16", "as fast as possible", with " (paused)" while paused; "" at x1.
  static std::string speedText(int speed, bool paused);

 protected:
  // The game calls the console in tight loops; between frame deadlines this is two compares
  // (three in a playback).
  void timePassed() override {
    if (emulatedNanoseconds() >= nextCheckpoint_) checkpoint();
    if (steps() >= stopStep_) playbackStops();
    if (pace_.mayBeDue(emulatedNanoseconds(), screen().revision()) &&
        pace_.due(emulatedNanoseconds(), screen().revision())) {
      atFrameDeadline();
    }
  }
  double localClockSeconds() override;
  void collectKeys() override;
  void toneStarted(int frequency, int duration) override { host_.soundTone(frequency, duration); }

 private:
  void atFrameDeadline();
  void checkpoint();
  void atPlaybackFrame();
  // Ends the playback's program as recorded, or hands the game over (takeOverAtStop).
  void playbackStops();
  // Waits up to `nanoseconds` for the host and acts on what it reports.
  void takeInput(std::int64_t nanoseconds);
  // A key of the player's during a playback.
  void steer(const std::string& key);
  // Sends the playback to `nanoseconds` of emulated time, on with no display or back to
  // its start.
  void seek(std::int64_t nanoseconds);
  // The playback ends here and the game goes on with the host's input.
  void takeOver();
  // Whether the playback runs unseen to a jump's end; at its end, shows where it is.
  bool jumping();
  // Real time as the playback's pace sees it: sped up or slowed down by the speed.
  std::int64_t playbackNow();
  void changeSpeed(int speed);

  Host& host_;
  Pace pace_;
  MachineObserver* observer_;
  Playback* playback_;
  PlaybackCommand (*commandOf_)(const std::string& key);
  std::int64_t nextCheckpoint_ = std::numeric_limits<std::int64_t>::max();
  std::uint64_t stopStep_ = std::numeric_limits<std::uint64_t>::max();
  std::vector<HostEvent> events_;
  std::vector<HostEvent> takenEvents_;  // the events takeInput() is handling
  std::uint64_t keysArrived_ = 0;
  // The playback's clock: playbackBase_ at realBase_, moving at the speed from there.
  int speed_ = kNormalPlaybackSpeed;
  std::int64_t unseenUntil_ = 0;
  // A jump looks at the host once an emulated second of it.
  static constexpr std::int64_t kJumpLookNanoseconds = 1'000'000'000;
  std::int64_t nextJumpLook_ = 0;
  bool takenOver_ = false;
  bool takeOverAtStop_ = false;
  bool sentToTheEnd_ = false;
  std::int64_t length_ = 0;
  std::int64_t shownSecond_ = -1;  // the playback's position as the host shows it
  bool paused_ = false;
  bool resync_ = false;
  std::int64_t realBase_ = 0;
  std::int64_t playbackBase_ = 0;
  std::int64_t nextShown_ = std::numeric_limits<std::int64_t>::min();  // faster than x1
};

}  // namespace korvald

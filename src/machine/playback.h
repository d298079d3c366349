#pragma once
// What makes a game: the machine's costs aside, only what came from outside the machine.
// A recorder is told it as it happens (MachineObserver); a playback hands it back in the
// same order (Playback). Both speak in the machine's own terms, never in real time: the
// clock as the game read it, and each key by the key read that first finds it queued.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace korvald {

// A key that entered the type-ahead queue while the game had completed `keyReads` key
// reads: the next read (the one that sees `keyReads` reads done) finds it there. Between
// two reads only pushes happen, so handing the key over at that read fills and overflows
// the queue exactly as the key's arrival did.
struct RecordedKey {
  std::uint64_t keyReads = 0;
  std::string key;
  friend bool operator==(const RecordedKey&, const RecordedKey&) = default;
};

// Everything from outside the machine that a game took in.
struct MachineInput {
  // Each read of the local clock, in hundredths of a second since midnight as the game saw
  // them (EmulatedConsole::centisecondsOf).
  std::vector<std::int64_t> clockReads;
  // In the order they were queued; keyReads never decreases.
  std::vector<RecordedKey> keys;
  // The machine's clock steps (EmulatedConsole::steps) the input covers: at the end, the
  // step the program ended at.
  std::uint64_t steps = 0;
  friend bool operator==(const MachineInput&, const MachineInput&) = default;
};

// Told by a console what comes in from outside the machine, as it comes. No file, no
// clock: the program layer decides what becomes of it.
class MachineObserver {
 public:
  virtual ~MachineObserver() = default;
  virtual void clockRead(std::int64_t centiseconds) = 0;
  // A key entered the queue (a key lost to a full queue is no input: it changes nothing).
  virtual void keyQueued(std::uint64_t keyReads, const std::string& key) = 0;
  // The host ended the program (Ctrl+Break, a signal, a closed window) at clock step `steps`.
  virtual void endedFromOutside(std::uint64_t steps, int status) = 0;
  // A frame deadline has passed at clock step `steps`: all input up to here is told.
  virtual void frameDone(std::uint64_t /*steps*/) {}
  // The screen as it stands at a checkpoint: the first clock step at or past each
  // kCheckpointNanoseconds of emulated time. The same steps on every host and in every
  // playback of the same game, so that a playback can tell when it first went astray.
  virtual void checkpoint(std::int64_t /*emulatedNanoseconds*/, const Screen& /*screen*/) {}
};

// Ten seconds of emulated time between two checkpoints.
inline constexpr std::int64_t kCheckpointNanoseconds = 10'000'000'000;

// Thrown by a playback that cannot go on: its recording ends before its program did, the
// game asked for more than was recorded, or the player stopped it. Not a std::exception,
// so no catch-all in the game swallows it.
struct PlaybackEnded {
  enum class Why {
    kRanOut,    // the recording ends here (an interrupted game)
    kDiverged,  // the game went another way than the recording (a clock read too many)
    kStopped,   // the player stopped the playback
  };
  Why why = Why::kRanOut;
  // A stop's exit status: 0 for a key or a closed window, 130 for Ctrl+Break, 128 + n for
  // signal n.
  int status = 0;
};

// A recorded input as a playback takes it: one clock read and one key at a time, in order.
// Held whole in memory (MachineInput), or read from where it is kept as it is asked for.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // The next clock read, or false when none is left.
  virtual bool nextClockRead(std::int64_t& centiseconds) = 0;
  // The next key not taken yet, or null when none is left; it stays until takeKey().
  virtual const RecordedKey* nextKey() = 0;
  virtual void takeKey() = 0;
  virtual std::size_t clockReadsLeft() const = 0;
};

// Hands a recorded input back to a console, in the order the game asks for it.
class Playback {
 public:
  enum class Stop {
    kByItself,     // the program ended by itself: it must do so by `steps`
    kFromOutside,  // the host ended it at `steps` with `status`
    kRunsOut,      // the recording ends at `steps` (interrupted)
  };
  Playback(MachineInput input, Stop stop, int status = 0);
  // From a source of `steps` clock steps.
  Playback(std::unique_ptr<InputSource> source, std::uint64_t steps, Stop stop, int status = 0);

  // The clock step at which the console calls stopNow().
  std::uint64_t stopStep() const { return stopStep_; }
  [[noreturn]] void stopNow() const;
  // The next clock value, as seconds that give back exactly the recorded hundredths.
  double nextClockSeconds();
  // The next key recorded for the read that sees `keyReads` reads done, or null when
  // there is none (left) for it.
  const std::string* nextKeyFor(std::uint64_t keyReads);
  Stop stop() const { return stop_; }
  std::size_t clockReadsLeft() const { return source_->clockReadsLeft(); }
  int status() const { return status_; }

 private:
  std::unique_ptr<InputSource> source_;
  Stop stop_;
  int status_;
  std::uint64_t stopStep_;
  std::string key_;  // the key handed out last
};

}  // namespace korvald

/*
 * Plays a game with recording or playback attached, and decides whether a playback matches what
 * was recorded. playSession() does this on a real host and verify() on a ReplayConsole; both hand
 * the finished game to checkedResult(), which takes its verdict from firstDifference(). The ending
 * that is recorded and the one that is compared are both built by recordedEnding(), so a field
 * added there needs a comparison too. Counts, time and screen are read from the console once
 * playGame() has returned.
 */
#include "program/replay.h"

#include <cstdio>
#include <optional>

#include "machine/exit_status.h"
#include "machine/host_console.h"
#include "machine/replay_console.h"
#include "program/command_line.h"

#ifndef KORVALD_VERSION
#error "the build defines KORVALD_VERSION from the project's version"
#endif

namespace korvald {
namespace {

// Passes the console's reports on to the recorder, and frame deadlines to the session.
class SessionObserver final : public MachineObserver {
 public:
  // The session is held by reference and its recorder is used without a test: playSession()
  // creates an observer only when there is a recorder.
  explicit SessionObserver(const Session& session) : session_(session) {}
  void clockRead(std::int64_t centiseconds) override { session_.recorder->clockRead(centiseconds); }
  void keyQueued(std::uint64_t keyReads, const std::string& key) override {
    session_.recorder->keyQueued(keyReads, key);
  }
  void endedFromOutside(std::uint64_t steps, int status) override {
    session_.recorder->endedFromOutside(steps, status);
  }
  void frameDone(std::uint64_t steps) override {
    // atFrame is optional: without it the recorder still gathers the game, but nothing is handed
    // on between frames.
    if (session_.atFrame) session_.atFrame(*session_.recorder, steps);
  }

 private:
  const Session& session_;
};

// Cuts down to whole hundredths of a second: 83,456,789,012 ns gives 8345 hundredths, so 1 minute,
// 23 seconds and 45 hundredths, "1:23.45". Minutes are not carried into hours.
std::string timeText(std::int64_t nanoseconds) {
  const std::int64_t hundredths = nanoseconds / 10'000'000;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>(hundredths / 100 % 60),
                static_cast<long long>(hundredths % 100));
  return text;
}

// Both 1 and -1 take the singular; 0 takes the plural, as in "0 points".
std::string plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 || count == -1 ? one : many);
}

// How the game ended and its status come from the recording, the points, level, lives and time
// from the playback. A match may thus read "ended by itself (0), 1 point, level 2, 3 lives,
// 1:23.45 played: matches".
std::string summary(const std::optional<RecordedEnding>& ending, const Ending& played,
                    std::int64_t nanoseconds) {
  std::string how;
  if (!ending) {
    how = "interrupted (no ending recorded)";
  } else {
    how = std::string(ending->fromOutside ? "ended from outside" : "ended by itself") + " (" +
          std::to_string(ending->status) + ")";
  }
  return how + ", " + plural(played.points, "point", "points") + ", level " +
         std::to_string(played.level) + ", " + plural(played.lives, "life", "lives") + ", " +
         timeText(nanoseconds) + " played";
}

// Compares a game played back from `recording` on `console` with what was recorded: the
// first thing that differs, or "" when all match.
std::string firstDifference(const Recording& recording, const Ending& played,
                            const EmulatedConsole& console, const Playback& playback) {
  const std::int64_t nanoseconds = console.emulatedNanoseconds();
  std::string difference;
  const MachineInput& input = recording.input;
  // A playback that diverged has left the recorded input, so its points or screen would say
  // little. The step count tells the two causes apart: with 500 steps recorded, step 501 means the
  // game ran on, while 500 or fewer means it asked for a clock reading that was not there.
  if (played.playbackEnded == PlaybackEnded::Why::kDiverged) {
    difference = console.steps() > input.steps
                     ? "the game goes on past its recorded ending"
                     : "the game reads the clock more often than recorded";
  } else if (!recording.ending) {
    // Without a recorded ending, the one right outcome is that the input runs out; a game that
    // ends by itself has gone another way.
    if (played.playbackEnded != PlaybackEnded::Why::kRanOut) {
      difference = "the game ends at step " + std::to_string(console.steps()) +
                   ", before its recording does (" + std::to_string(input.steps) + ")";
    }
  } else {
    const RecordedEnding& want = *recording.ending;
    const RecordedEnding got = recordedEnding(played, nanoseconds, console.screen());
    // Steps come first and the screen last, so the message names the most telling difference: a
    // game that ends at another step often differs in the later values as well.
    if (console.steps() != input.steps) {
      difference = "it ends at step " + std::to_string(console.steps()) + ", recorded " +
                   std::to_string(input.steps);
    } else if (got.status != want.status) {
      difference = "its exit status is " + std::to_string(got.status) + ", recorded " +
                   std::to_string(want.status);
    } else if (got.emulatedNanoseconds != want.emulatedNanoseconds) {
      // Compared to the nanosecond, before timeText() shortens both times for the message.
      difference = "its time played is " + timeText(got.emulatedNanoseconds) + ", recorded " +
                   timeText(want.emulatedNanoseconds);
    } else if (got.points != want.points) {
      difference = "its points are " + std::to_string(got.points) + ", recorded " +
                   std::to_string(want.points);
    } else if (got.level != want.level) {
      difference =
          "its level is " + std::to_string(got.level) + ", recorded " + std::to_string(want.level);
    } else if (got.lives != want.lives) {
      difference =
          "its lives are " + std::to_string(got.lives) + ", recorded " + std::to_string(want.lives);
    } else if (got.screenChecksum != want.screenChecksum) {
      difference = "its last screen differs";
    }
  }
  // Clock readings left over count only when nothing else differs, and for interrupted recordings
  // too.
  if (difference.empty() && playback.clockReadsLeft() != 0) {
    difference = "the game reads the clock less often than recorded";
  }
  return difference;
}

VerifyResult checkedResult(const Recording& recording, const Ending& played,
                           const EmulatedConsole& console, const Playback& playback) {
  const std::string difference = firstDifference(recording, played, console, playback);
  VerifyResult result;
  result.matches = difference.empty();
  result.line = summary(recording.ending, played, console.emulatedNanoseconds()) + ": " +
                (result.matches ? "matches" : "differs: " + difference);
  return result;
}

}  // namespace

// The version given here is also what PageGames compares to tell whether a kept game was checked
// by this same program.
RecordingHeader thisProgramsHeader() {
  return {RecordingHeader::kFormatVersion, KORVALD_VERSION, kPeriodMachine};
}

// fromOutside is not set here; it reaches the recorder through
// SessionObserver::endedFromOutside().
RecordedEnding recordedEnding(const Ending& ending, std::int64_t emulatedNanoseconds,
                              const Screen& screen) {
  RecordedEnding recorded;
  recorded.status = ending.status;
  recorded.emulatedNanoseconds = emulatedNanoseconds;
  recorded.points = ending.points;
  recorded.level = ending.level;
  recorded.lives = ending.lives;
  recorded.screenChecksum = screenChecksum(screen);
  return recorded;
}

Ending playSession(Host& host, const Session& session) {
  // The observer and the playback are declared before the console, which is given pointers to
  // them, so that they are destroyed after it.
  std::optional<SessionObserver> observer;
  if (session.recorder != nullptr) observer.emplace(session);
  std::optional<Playback> playback;
  if (session.playback != nullptr) playback.emplace(playbackOf(*session.playback));
  HostConsole console(host, session.playback ? session.playback->header.costs : kPeriodMachine,
                      observer ? &*observer : nullptr, playback ? &*playback : nullptr);
  Ending ending = playGame(console);
  if (session.recorder != nullptr) {
    // A playback that stopped, ran out or diverged is no ending of the game, so finish() is not
    // called and the recording stays without one.
    if (ending.playbackEnded) {
      session.recorder->takeBlock(console.steps());  // covers the game to where it stopped
    } else {
      session.recorder->finish(
          console.steps(), recordedEnding(ending, console.emulatedNanoseconds(), console.screen()));
    }
  }
  // A playback the player stopped proves nothing either way, so *session.checked is left as the
  // caller set it.
  if (session.checked != nullptr && playback &&
      ending.playbackEnded != PlaybackEnded::Why::kStopped) {
    *session.checked = checkedResult(*session.playback, ending, console, *playback);
  }
  console.finish();
  return ending;
}

// Needs no host: the console is fed from the playback alone, with the costs stored in the
// recording's header rather than this program's. The playback is still needed after the game, for
// its count of clock readings left.
VerifyResult verify(const Recording& recording) {
  Playback playback = playbackOf(recording);
  ReplayConsole console(playback, recording.header.costs);
  const Ending played = playGame(console);
  return checkedResult(recording, played, console, playback);
}

// Every reason but "not a recording" carries the decoder's detail.
std::string recordingProblemText(const DecodeFailure& failure) {
  switch (failure.error) {
    case DecodeError::kNotARecording:
      return "not a recording";
    case DecodeError::kTruncated:
      return "truncated recording: " + failure.detail;
    case DecodeError::kCorrupted:
      return "corrupted recording: " + failure.detail;
    case DecodeError::kNewerFormat:
      return "recording from a newer program: " + failure.detail;
    case DecodeError::kOtherMachine:
      return "recording for another machine: " + failure.detail;
  }
  return failure.detail;
}

// One line without a line break, which the caller adds; the name goes through printableName() as
// it may come straight from the command line.
std::string recordingFailureText(std::string_view name, const DecodeFailure& failure) {
  return "korvald: " + printableName(name) + ": " + recordingProblemText(failure);
}

}  // namespace korvald

/*
 * Plays a game on a host, with or without a recording to follow or to make, and judges a playback
 * against its recording. playSession and verify both go through playAt, which differs between them
 * only in its starting speed and runs the game once for each pass: a jump back in time ends the
 * pass and starts the game again from the beginning. During a pass the console reports to a
 * SessionObserver, which feeds the recorder and compares screen checkpoints. Once the game has
 * ended, its ending is compared too, the recorder is closed and the caller's VerifyResult is
 * filled in, in that order of dependence on the console, which must still be alive.
 */
#include "program/session.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "game/game.h"
#include "machine/decimal.h"
#include "machine/pc_keys.h"
#include "program/exit_status.h"

#ifndef KORVALD_VERSION
#error "the build defines KORVALD_VERSION from the project's version"
#endif

namespace korvald {
namespace {

// An ending with nothing of the game's state in it.
Ending endedWith(int status, std::string message) {
  Ending ending;
  ending.status = status;
  ending.message = std::move(message);
  return ending;
}

// The bound keeps llround within 64 bits, so a count that is NaN, infinite or too large is
// reported and recorded as 0 instead of an unspecified number.
std::int64_t whole(float value) {
  return std::isfinite(value) && std::fabs(value) < 9e18f ? std::llround(value) : 0;
}

// Restarting, setting aside and stopping all arrive as exceptions, which unwind the game from
// wherever it is. Each becomes an Ending whose fields tell playAt what to do next. The general
// handlers must come last, or they could turn such a request into an internal error.
Ending play(Game& game) {
  try {
    game.startUp();
    return {};
  } catch (const ProgramExit& exit) {
    return endedWith(exit.status, {});
  } catch (const PlaybackRestart& restart) {
    Ending ending;
    ending.restartAt = restart.nanoseconds;
    return ending;
  } catch (const ProgramSetAside&) {
    Ending ending;
    ending.setAside = true;
    return ending;
  } catch (const PlaybackEnded& ended) {
    Ending ending;
    ending.playbackEnded = ended.why;
    // The status that came with the exception stands when the playback stopped or ran out; only a
    // game that diverged has it replaced below.
    ending.status = ended.status;
    if (ended.why == PlaybackEnded::Why::kDiverged) {
      ending.status = exit_status::kRecordingDiffers;
      ending.message = "korvald: the game went another way than its recording";
    } else if (ended.why == PlaybackEnded::Why::kRanOut) {
      ending.message = "korvald: the recording ends here, before its game did (interrupted)";
    }
    return ending;
  } catch (const IllegalFunctionCall& error) {
    return endedWith(exit_status::kIllegalFunctionCall, error.what());
  } catch (const std::exception& error) {
    return endedWith(exit_status::kInternalError, std::string("korvald: ") + error.what());
  } catch (...) {
    return endedWith(exit_status::kInternalError, "korvald: ended by an unknown error");
  }
}

// Passes the console's reports on to the recorder, frame deadlines to the session, and
// holds a playback's checkpoints against the recorded ones as they come.
class SessionObserver final : public MachineObserver {
 public:
  // The session is held by reference and must outlive the observer.
  explicit SessionObserver(const Session& session) : session_(session) {}
  // The console it observes, which tells when the player takes a playback over.
  void watch(const HostConsole& console) { console_ = &console; }
  void clockRead(std::int64_t centiseconds) override {
    if (session_.recorder != nullptr) session_.recorder->clockRead(centiseconds);
  }
  void keyQueued(std::uint64_t keyReads, const std::string& key) override {
    if (session_.recorder != nullptr) session_.recorder->keyQueued(keyReads, key);
  }
  void endedFromOutside(std::uint64_t steps, int status) override {
    if (session_.recorder != nullptr) session_.recorder->endedFromOutside(steps, status);
  }
  // The flag makes the takeover known once in a pass. playAt makes a new observer for each pass,
  // so a playback sent back and taken over again is told again.
  void frameDone(std::uint64_t steps) override {
    if (!toldTakenOver_ && console_ != nullptr && console_->takenOver()) {
      toldTakenOver_ = true;
      if (session_.takenOver) session_.takenOver();
    }
    if (session_.recorder != nullptr && session_.atFrame) {
      session_.atFrame(*session_.recorder, steps);
    }
  }
  // The recorder comes before the early returns, so it goes on getting checkpoints after a
  // difference or past the last recorded one. Comparing stops at the first difference, which keeps
  // lastMatching_ at the last good time before it. Checkpoints beyond the recorded ones count
  // neither as matching nor as differing.
  void checkpoint(std::int64_t emulatedNanoseconds, const Screen& screen) override {
    if (session_.recorder != nullptr) session_.recorder->checkpoint(emulatedNanoseconds, screen);
    if (session_.playback == nullptr || firstDiffering_) return;
    const std::vector<std::uint32_t>& recorded = session_.playback->checkpoints;
    if (seen_ >= recorded.size()) return;
    if (recorded[seen_++] == screenChecksum(screen)) {
      lastMatching_ = emulatedNanoseconds;
    } else {
      firstDiffering_ = emulatedNanoseconds;
    }
  }

  // Needs a session with a playback; it dereferences the pointer unchecked.
  const Recording& playedBack() const { return *session_.playback; }
  // The first difference the checkpoints show: "" when they all matched.
  std::string difference() const {
    // With a match at 10 s and a difference at 20 s this gives "from 0:10.00 on: the screen at
    // 0:20.00 is not the one recorded". When the very first checkpoint differs, lastMatching_ is
    // still 0 and the text starts "from 0:00.00 on".
    if (!firstDiffering_) return {};
    return "from " + playedTimeText(lastMatching_) + " on: the screen at " +
           playedTimeText(*firstDiffering_) + " is not the one recorded";
  }

 private:
  const Session& session_;
  const HostConsole* console_ = nullptr;
  bool toldTakenOver_ = false;
  std::size_t seen_ = 0;
  std::int64_t lastMatching_ = 0;
  std::optional<std::int64_t> firstDiffering_;
};

std::string plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 || count == -1 ? one : many);
}

// "its last 23 bytes were cut off" for a file cut inside a block; "" for one that was not.
std::string cutText(const Recording& recording) {
  if (recording.cutBytes == 0) return {};
  return "its last " + plural(static_cast<std::int64_t>(recording.cutBytes), "byte", "bytes") +
         (recording.cutBytes == 1 ? " was" : " were") + " cut off";
}

// Points, level and lives are those of the game just played, while the way it ended and its status
// come from the recording. Cut bytes are mentioned only where no ending was recorded.
std::string summary(const Recording& recording, const Ending& played, std::int64_t nanoseconds) {
  const std::optional<RecordedEnding>& ending = recording.ending;
  std::string how;
  if (!ending) {
    const std::string cut = cutText(recording);
    how = "interrupted (no ending recorded" + (cut.empty() ? "" : "; " + cut) + ")";
  } else {
    how = std::string(ending->fromOutside ? "ended from outside" : "ended by itself") + " (" +
          std::to_string(ending->status) + ")";
  }
  return how + ", " + plural(played.points, "point", "points") + ", level " +
         std::to_string(played.level) + ", " + plural(played.lives, "life", "lives") + ", " +
         playedTimeText(nanoseconds) + " played";
}

// Compares the ending of a game played back from `recording` on `console` with what was
// recorded: the first thing that differs, or "" when all match.
std::string endingDifference(const Recording& recording, const Ending& played,
                             const EmulatedConsole& console, const Playback& playback) {
  // The order of the checks decides which difference is named. A game that diverged is explained
  // by its step count: beyond the recorded steps it went on too long, otherwise it asked for a
  // clock read that was not there. A recording without an ending matches only if the playback ran
  // out.
  const std::int64_t nanoseconds = console.emulatedNanoseconds();
  std::string difference;
  const MachineInput& input = recording.input;
  if (played.playbackEnded == PlaybackEnded::Why::kDiverged) {
    difference = console.steps() > input.steps
                     ? "the game goes on past its recorded ending"
                     : "the game reads the clock more often than recorded";
  } else if (!recording.ending) {
    if (played.playbackEnded != PlaybackEnded::Why::kRanOut) {
      difference = "the game ends at step " + std::to_string(console.steps()) +
                   ", before its recording does (" + std::to_string(input.steps) + ")";
    }
  } else {
    const RecordedEnding& want = *recording.ending;
    const RecordedEnding got = recordedEnding(played, nanoseconds, console.screen());
    // Steps come first: a game that ends at another step is likely to differ in time, points and
    // screen as well, and the step says more about where it went wrong.
    if (console.steps() != input.steps) {
      difference = "it ends at step " + std::to_string(console.steps()) + ", recorded " +
                   std::to_string(input.steps);
    } else if (got.status != want.status) {
      difference = "its exit status is " + std::to_string(got.status) + ", recorded " +
                   std::to_string(want.status);
    } else if (got.emulatedNanoseconds != want.emulatedNanoseconds) {
      difference = "its time played is " + playedTimeText(got.emulatedNanoseconds) + ", recorded " +
                   playedTimeText(want.emulatedNanoseconds);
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
  // Clock reads left over matter only when all else agreed, since a game that ended early would
  // leave some too.
  if (difference.empty() && playback.clockReadsLeft() != 0) {
    difference = "the game reads the clock less often than recorded";
  }
  return difference;
}

// A checkpoint that differs is the earliest sign, so it is said first.
VerifyResult checkedResult(const SessionObserver& observer, const Ending& played,
                           const EmulatedConsole& console, const Playback& playback) {
  // A difference in the checkpoints already reads on from the verdict, one in the ending needs a
  // colon: "differs from 0:10.00 on: ..." against "differs: its points are 120, recorded 130". An
  // empty difference is the sole sign of a match, so the prefix is added only to text that is
  // there.
  const Recording& recording = observer.playedBack();
  std::string difference = observer.difference();
  if (difference.empty()) {
    difference = endingDifference(recording, played, console, playback);
    if (!difference.empty()) difference = ": " + difference;
  } else {
    difference = " " + difference;
  }
  VerifyResult result;
  result.matches = difference.empty();
  result.verdict = result.matches ? "matches" : "differs" + difference;
  result.line = summary(recording, played, console.emulatedNanoseconds()) + ": " + result.verdict;
  return result;
}

// What the player does at a playback's last screen.
struct AtTheEnd {
  std::optional<std::int64_t> restartAt;  // sent back in time, to here
  bool takeOver = false;                  // played again to the end, and taken over there
  std::optional<int> leftWith;            // left, with this status (a key or a closed window 0)
  bool setAside = false;
};

AtTheEnd sentTo(std::int64_t nanoseconds, bool takeOver) {
  AtTheEnd next;
  // A jump back from near the start would give a negative time, so it lands on 0.
  next.restartAt = std::max<std::int64_t>(nanoseconds, 0);
  next.takeOver = takeOver;
  return next;
}

AtTheEnd left(int status) {
  AtTheEnd next;
  // Being optional, leftWith tells leaving with status 0 apart from not having left.
  next.leftWith = status;
  return next;
}

// The playback's last screen stays, its verdict beside it, until the player leaves it or
// sends the playback somewhere: the game is over, so anything else plays it again.
AtTheEnd stayAtTheEnd(Host& host, HostConsole& console, const VerifyResult& checked,
                      const Recording& recording, std::int64_t length) {
  const std::int64_t end = console.emulatedNanoseconds();
  console.finish();
  host.showPosition(end, length);
  host.showStatus("at the end: " + checked.verdict);
  // A recording that stops before its program's end (it ran out, or the host ended it)
  // leaves a game to take over; one that ended by itself leaves none.
  const bool leavesAGame = !recording.ending || recording.ending->fromOutside;
  std::vector<HostEvent> events;
  for (;;) {
    // The vector is reused, so it is emptied before each wait to keep handled events from being
    // acted on twice. An event that returns drops those after it in the same batch.
    events.clear();
    host.wait(-1, events);
    for (const HostEvent& event : events) {
      switch (event.kind) {
        case HostEvent::Kind::Key:
          switch (playbackCommandOf(event.text)) {
            case PlaybackCommand::kStop:
              return left(0);
            case PlaybackCommand::kToStart:
              return sentTo(0, false);
            case PlaybackCommand::kBack:
              return sentTo(end - kPlaybackJumpNanoseconds, false);
            case PlaybackCommand::kTakeOver:
              if (leavesAGame) return sentTo(end, true);
              break;
            default:
              break;
          }
          break;
        case HostEvent::Kind::Seek:
          // The playback already stands at its end, so a seek to there or beyond changes nothing.
          if (event.at < end) return sentTo(event.at, false);
          break;
        case HostEvent::Kind::End:
          return left(event.status);
        case HostEvent::Kind::SetAside: {
          AtTheEnd aside;
          aside.setAside = true;
          return aside;
        }
        case HostEvent::Kind::Redraw:
        case HostEvent::Kind::Resumed:
          // The last screen is finished again at each redraw, so finish() has to bear being called
          // more than once.
          console.finish();
          break;
      }
    }
  }
}

// The speed, unseenUntil and takeOverAtStop carry over from one pass to the next; the observer,
// playback and console are made anew, so no checkpoint count or clock read of an abandoned pass
// remains. The length is 0 when the recording has no ending, and the stop message then leaves out
// its "of" part.
Ending playAt(Host& host, const Session& session, int speed) {
  std::int64_t unseenUntil = 0;
  bool takeOverAtStop = false;
  const std::int64_t length = session.playback && session.playback->ending
                                  ? session.playback->ending->emulatedNanoseconds
                                  : 0;
  for (;;) {
    // The observer and the playback are declared before the console, which is handed pointers to
    // both: being destroyed in reverse order, the console goes first.
    std::optional<SessionObserver> observer;
    if (session.recorder != nullptr || session.playback != nullptr) observer.emplace(session);
    std::optional<Playback> playback;
    PlaybackOptions options;
    if (session.playback != nullptr) {
      playback.emplace(playbackOf(*session.playback));
      options = {&*playback, playbackCommandOf, speed, unseenUntil, length, takeOverAtStop};
    }
    // A playback uses the costs in its own header, not this program's, so that emulated times come
    // out as they did when it was recorded.
    HostConsole console(host, session.playback ? session.playback->header.costs : kPeriodMachine,
                        observer ? &*observer : nullptr, options);
    if (observer) observer->watch(console);
    Ending ending = playGame(console);
    const auto restartFrom = [&](std::int64_t nanoseconds) {
      // Played again from the start: so is what records it.
      unseenUntil = nanoseconds;
      // The next pass starts at the speed the player had reached. The recorder starts over with
      // the game, or its recording would hold both passes.
      speed = console.speed();
      if (session.recorder != nullptr) session.recorder->restart();
      if (session.restarted) session.restarted();
    };
    if (ending.restartAt) {
      // A restart asked for during play cancels a takeover chosen earlier at the last screen;
      // otherwise the new pass could be taken over where nobody asked for it.
      takeOverAtStop = false;
      restartFrom(*ending.restartAt);
      continue;
    }
    ending.takenOver = console.takenOver();
    // Only a playback followed through is compared. One that ran out or diverged still counts, as
    // those are results; one that was stopped, set aside or taken over has no ending to hold
    // against the recording.
    const bool played = playback && !ending.setAside && !ending.takenOver &&
                        ending.playbackEnded != PlaybackEnded::Why::kStopped;
    std::optional<int> leftWith;
    // How it compares with its recording, made once for the last screen and the caller.
    std::optional<VerifyResult> checked;
    if (played && console.sentToTheEnd()) {
      checked = checkedResult(*observer, ending, console, *playback);
      const AtTheEnd next = stayAtTheEnd(host, console, *checked, *session.playback, length);
      if (next.restartAt) {
        // Played again: the verdict stays with the last screen.
        host.showStatus(HostConsole::speedText(console.speed(), false));
        takeOverAtStop = next.takeOver;
        restartFrom(*next.restartAt);
        // Going round again skips everything below, so the recorder gets no ending and the caller
        // no result from a pass that is played again.
        continue;
      }
      // Setting aside at the last screen counts like setting aside during play: the recorder gets
      // a block but no ending, and the caller's result stays unfilled.
      ending.setAside = next.setAside;
      leftWith = next.leftWith;
    }
    // play() made its message without knowing the recording, so it is replaced here by one that
    // names the cut bytes.
    if (ending.playbackEnded == PlaybackEnded::Why::kRanOut && session.playback->cutBytes != 0) {
      ending.message = "korvald: the recording ends here, before its game did (interrupted; " +
                       cutText(*session.playback) + ")";
    }
    if (ending.playbackEnded == PlaybackEnded::Why::kStopped) {
      ending.message = "korvald: the playback was stopped at " +
                       playedTimeText(console.emulatedNanoseconds()) +
                       (length > 0 ? " of " + playedTimeText(length) : "");
    }
    if (session.recorder != nullptr) {
      // playbackEnded is set for a game that diverged too, so its recording is also left without
      // an ending.
      if (ending.playbackEnded || ending.setAside) {
        session.recorder->takeBlock(console.steps());  // covers the game to where it stopped
      } else {
        session.recorder->finish(
            console.steps(),
            recordedEnding(ending, console.emulatedNanoseconds(), console.screen()));
      }
    }
    if (session.checked != nullptr && played && !ending.setAside) {
      *session.checked =
          checked ? std::move(*checked) : checkedResult(*observer, ending, console, *playback);
    }
    // This comes after the recorder and the comparison, so that how the player left the last
    // screen changes the program's status but neither the recorded ending nor the verdict.
    if (leftWith) ending.status = *leftWith;
    if (playback && !ending.takenOver) {
      // The playback is over: where it stood goes with it.
      host.showStatus("");
      host.showPosition(-1, 0);
    }
    console.finish();
    return ending;
  }
}

}  // namespace

std::string playedTimeText(std::int64_t nanoseconds) {
  // One hundredth is 10,000,000 ns, and the rest is dropped, not rounded. For 182.419 s that is
  // 18241 hundredths: 18241 / 6000 gives 3 minutes, 182 % 60 gives 2 seconds and 41 remain, so
  // "3:02.41".
  const long long hundredths = nanoseconds / 10'000'000;
  return decimal(hundredths / 6000) + ":" + decimal(hundredths / 100 % 60, 2) + "." +
         decimal(hundredths % 100, 2);
}

Ending playGame(TextConsole& console) {
  Game game(console);
  // play() lets no exception of the game through, so the state below is read however the game
  // ended, even for a pass about to be restarted.
  Ending ending = play(game);
  ending.points = whole(game.state.points);
  ending.level = whole(game.state.level);
  ending.lives = whole(game.state.lives);
  ending.reachedPlay = game.playBegun;
  return ending;
}

RecordingHeader thisProgramsHeader() {
  // The costs named here are the ones playAt gives the console when nothing is played back, so a
  // new recording's header agrees with the machine it was made on.
  return {RecordingHeader::kFormatVersion, KORVALD_VERSION, kPeriodMachine};
}

RecordedEnding recordedEnding(const Ending& ending, std::int64_t emulatedNanoseconds,
                              const Screen& screen) {
  // endingDifference builds the played side with this same function, so both sides are rounded and
  // summed alike. A field added here needs its own comparison there.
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
  return playAt(host, session, kNormalPlaybackSpeed);
}

VerifyResult verify(const Recording& recording) {
  QuietHost host;
  return verify(recording, host);
}

VerifyResult verify(const Recording& recording, Host& host) {
  // The result stays as made, with no match and an empty line, if the host stops the playback or
  // sets it aside before it is through.
  VerifyResult result;
  Session session;
  session.playback = &recording;
  session.checked = &result;
  playAt(host, session, kFastestPlaybackSpeed);
  return result;
}

// Both the console during play and the wait at the last screen read keys through this table. At
// the last screen only stopping, going back, going to the start and taking over have an effect.
PlaybackCommand playbackCommandOf(const std::string& key) {
  if (key == " ") return PlaybackCommand::kPauseOrGoOn;
  if (key == "+") return PlaybackCommand::kFaster;
  if (key == "-") return PlaybackCommand::kSlower;
  if (key == "\x1b" || key == "q" || key == "Q") return PlaybackCommand::kStop;
  if (key == extendedKey(scan::kLeft)) return PlaybackCommand::kBack;
  if (key == extendedKey(scan::kRight)) return PlaybackCommand::kForward;
  if (key == extendedKey(scan::kHome)) return PlaybackCommand::kToStart;
  if (key == extendedKey(scan::kEnd)) return PlaybackCommand::kToEnd;
  if (key == "t" || key == "T") return PlaybackCommand::kTakeOver;
  return PlaybackCommand::kNone;
}

}  // namespace korvald

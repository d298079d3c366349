#pragma once
// Every game the program plays, on every face: the game from start-up to its end on a host,
// recorded as it is played if asked, or a recording played back instead of the host's keys,
// watched at the period pace or checked with no display at all. Nothing here knows a file, a
// command line or which host it plays on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "machine/host.h"
#include "machine/host_console.h"
#include "machine/playback.h"
#include "machine/text_console.h"
#include "recording/recording.h"

namespace korvald {

struct Ending {
  int status = 0;
  std::string message;  // for standard error once the host is given back; "" for none
  // What the game had come to when it ended.
  std::int64_t points = 0;
  std::int64_t level = 0;
  std::int64_t lives = 0;
  // Set when a playback ended before its program did.
  std::optional<PlaybackEnded::Why> playbackEnded;
  // The host set the program aside for something else (the page's next recording).
  bool setAside = false;
  // The player took a playback over: the game went on with the host's keys, and a recorder
  // holds it whole from the start, a game of its own.
  bool takenOver = false;
  // The game reached play (its playfield) at some time: a run that never got past the
  // prompt, the title or the menu is no game to keep.
  bool reachedPlay = false;
  // Set when a playback was sent back in time: it plays again from its start, with no
  // display up to this emulated time.
  std::optional<std::int64_t> restartAt;
};

// Plays the game on `console` until it ends: 0 when it ends by itself, the status of a
// ProgramExit (Ctrl+Break 130, signal n 128 + n), 5 after "Illegal function call", 70
// after an internal error. A playback that ends first (PlaybackEnded) ends it with 0, or
// with exit_status::kRecordingDiffers when the game went another way.
Ending playGame(TextConsole& console);

// The header this program writes: its version and its machine's costs.
RecordingHeader thisProgramsHeader();

// How a game played back compares with its recording.
struct VerifyResult {
  bool matches = false;
  std::string line;  // "ended by itself (0), 120 points, level 2, 1 life, 3:02.41 played: matches"
  std::string verdict;  // the line's end: "matches", "differs: its lives are 2, recorded 1"
};

// What to do with the game on a host besides playing it.
struct Session {
  Recorder* recorder = nullptr;         // record it here
  const Recording* playback = nullptr;  // play this recording instead of the host's keys
  // Called at frame deadlines with the console's clock steps while recording (a file's
  // writer appends a block from here).
  std::function<void(Recorder&, std::uint64_t steps)> atFrame;
  // Called once when the player has taken a playback over, as the frame it happened in is
  // done (before atFrame): the game is the player's from here on.
  std::function<void()> takenOver;
  // Filled in at the end of a playback that was not stopped: how the game played back
  // compares with its recording, as verify() says it.
  VerifyResult* checked = nullptr;
  // Called when a playback sent back in time starts again from its start: the recorder has
  // started again too (a file's writer goes back to its header).
  std::function<void()> restarted;
};

// Plays (or plays back) the game on an open host, recording it if asked, and shows the
// last screen there. A recorder gets its ending unless a playback stopped or ran out first,
// or the host set the game aside (then the recording stays an interrupted one). A playback
// the player stops ends with the stop's status (a key or a closed window 0, Ctrl+Break 130,
// a signal 128 + n) and says where it stood. One the player sends to its end stays at its
// last screen, paused, its verdict shown, until the player leaves it (q, Esc, a closed
// window, a signal: its status then), sends it back (Home, Left, the page's timeline) or
// takes the game over from there (T: a recording that stops before its program did plays
// on with the host's keys).
Ending playSession(Host& host, const Session& session);

// The machine alone, as a check plays a recording: nothing shown, no keys, no time
// passing, so that a playback runs as fast as the CPU goes. Its one frame a second only
// keeps the console's visits short: the game does not depend on when frames come. A check
// that must give others a turn now and then (the page's) does so in wait().
class QuietHost : public Host {
 public:
  int framesPerSecond() const override { return 1; }
  bool present(const Screen&) override { return false; }
  void wait(std::int64_t, std::vector<HostEvent>&) override {}
  void soundTone(int, int) override {}
  std::int64_t monotonicNanoseconds() override { return 0; }
  double localSecondsSinceMidnight() override { return 0; }
};

// Plays the recording as playSession plays it back, on a quiet host, as fast as the
// machine goes, and compares it with what was recorded: its checkpoints' screens as they
// come, then its ending, clock reads and keys. `host` is a QuietHost, or one of its kind.
VerifyResult verify(const Recording& recording);
VerifyResult verify(const Recording& recording, Host& host);

// What the player's keys mean to a playback: space pauses and goes on, + and - change the
// speed, Left and Right jump ten seconds back and on, Home and End go to the start and the
// last screen, T takes the game over, Esc or q stops.
PlaybackCommand playbackCommandOf(const std::string& key);

// Time played as every line about a game says it: "3:02.41".
std::string playedTimeText(std::int64_t nanoseconds);

// The ending of a finished game as a recording keeps it.
RecordedEnding recordedEnding(const Ending& ending, std::int64_t emulatedNanoseconds,
                              const Screen& screen);

}  // namespace korvald

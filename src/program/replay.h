#pragma once
// Games with recordings: recorded as they are played, played back on a host at the period
// pace, or checked with no display at all. Bytes and Recording only; the files are
// recording_file.h's.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "machine/host.h"
#include "recording/recording.h"
#include "program/run_game.h"

namespace korvald {

// The header this program writes: its version and its machine's costs.
RecordingHeader thisProgramsHeader();

// How a game played back compares with its recording.
struct VerifyResult {
  bool matches = false;
  std::string line;  // "ended by itself (0), 120 points, level 2, 1 life, 3:02.41 played: matches"
};

// What to do with the game on a host besides playing it.
struct Session {
  Recorder* recorder = nullptr;         // record it here
  const Recording* playback = nullptr;  // play this recording instead of the host's keys
  // Called at frame deadlines with the console's clock steps while recording (a file's
  // writer appends a block from here).
  std::function<void(Recorder&, std::uint64_t steps)> atFrame;
  // Filled in at the end of a playback that was not stopped: how the game played back
  // compares with its recording, as verify() says it.
  VerifyResult* checked = nullptr;
};

// Plays (or plays back) the game on an open host, recording it if asked, and shows the
// last screen there. A recorder gets its ending unless a playback stopped or ran out first
// (then the recording stays an interrupted one).
Ending playSession(Host& host, const Session& session);

// The ending of a finished game as a recording keeps it.
RecordedEnding recordedEnding(const Ending& ending, std::int64_t emulatedNanoseconds,
                              const Screen& screen);

// Plays the recording on the machine alone and compares its ending, clock reads and keys.
VerifyResult verify(const Recording& recording);

// What is wrong with bytes that are no playable recording: "corrupted recording: ...".
std::string recordingProblemText(const DecodeFailure& failure);
// The one line for a file that is no playable recording: "korvald: NAME: ...".
std::string recordingFailureText(std::string_view name, const DecodeFailure& failure);

}  // namespace korvald

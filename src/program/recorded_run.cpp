/*
 * Turns the recording options of a command line into one run and its exit status. The recording to
 * replay is read and decoded first, so a bad file ends the run before a host is opened. A
 * verification then returns without any host; otherwise a Session ties the recorder, the file and
 * the playback together for playSession(). They are locals that the session only points to, so
 * they must outlive the call that plays the game.
 */
#include "program/recorded_run.h"

#include <cstdio>
#include <optional>
#include <string>

#include "machine/exit_status.h"
#include "program/recording_file.h"
#include "program/replay.h"

namespace korvald {
namespace {

// The exit status for each reason a file is no playable recording.
int exitStatusOf(DecodeError error) {
  switch (error) {
    case DecodeError::kNotARecording:
      return exit_status::kNotARecording;
    case DecodeError::kTruncated:
    case DecodeError::kCorrupted:
      return exit_status::kDamagedRecording;
    case DecodeError::kNewerFormat:
    case DecodeError::kOtherMachine:
      return exit_status::kForeignRecording;
  }
  // Reached only by a value outside the cases above, which counts as damage.
  return exit_status::kDamagedRecording;
}

}  // namespace

bool wantsRecordings(const CommandLine& line) {
  return !line.record.empty() || !line.replay.empty();
}

int runWithRecordings(const CommandLine& line,
                      const std::function<std::unique_ptr<Host>()>& openHost) {
  std::optional<Recording> playback;
  if (!line.replay.empty()) {
    Bytes bytes;
    std::string problem;
    if (!readWholeFile(line.replay, bytes, problem)) {
      std::fprintf(stderr, "korvald: cannot read the recording %s: %s\n",
                   printableName(line.replay).c_str(), problem.c_str());
      return exit_status::kUnreadableRecording;
    }
    auto decoded = decode(bytes);
    if (const auto* failure = std::get_if<DecodeFailure>(&decoded)) {
      std::fprintf(stderr, "%s\n", recordingFailureText(line.replay, *failure).c_str());
      return exitStatusOf(failure->error);
    }
    playback = std::move(std::get<Recording>(decoded));
  }
  if (line.verify) {
    // Needs a decoded playback, so line.verify may be set only along with line.replay.
    const VerifyResult result = verify(*playback);
    std::printf("%s: %s\n", printableName(line.replay).c_str(), result.line.c_str());
    // Standard output is buffered, so a failed write may show only at the flush; a result nobody
    // could read must not pass for success.
    if (std::fflush(stdout) != 0) return exit_status::kNoHost;
    return result.matches ? exit_status::kSuccess : exit_status::kRecordingDiffers;
  }

  std::optional<Recorder> recorder;
  std::optional<RecordingFile> file;
  Session session;
  if (!line.record.empty()) {
    recorder.emplace(thisProgramsHeader());
    file.emplace(line.record);
    session.recorder = &*recorder;
    session.atFrame = [&](Recorder& r, std::uint64_t steps) { file->atFrame(r, steps); };
  }
  if (playback) session.playback = &*playback;

  const Ending ending =
      playOnOpenedHost(openHost, [&](Host& host) { return playSession(host, session); });
  // A playback stopped or run out leaves an interrupted recording: what was played.
  if (file) file->finish(*recorder);
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  if (file && !file->problem().empty()) std::fprintf(stderr, "%s\n", file->problem().c_str());
  // The status is the game's own: a recording that could not be written is reported above but does
  // not change it.
  return ending.status;
}

}  // namespace korvald

#include "program/run.h"

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "program/command_reply.h"
#include "program/exit_status.h"
#include "program/recording_file.h"
#include "program/session.h"
#include "recording/reading.h"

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
    case DecodeError::kTooLarge:
      return exit_status::kUnreadableRecording;
  }
  return exit_status::kDamagedRecording;
}

// From the moment the game has ended, further signals to end (a closing terminal sends
// SIGHUP again; SIGTERMs in a row) wait: the program's last steps, the terminal given back
// and the recording named, are not cut short. They never come through: the program ends
// with the status of the first.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() = default;
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, number);
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
  }
};

// Opens a host, plays the session on it and gives the host back before anything is said;
// an ending with status 1 when the host cannot be opened, 70 when it fails otherwise.
Ending playOnOpenedHost(const HostOpener& openHost, const Session& session) {
  Ending ending;
  try {
    std::unique_ptr<Host> host = openHost();
    {
      const EndingSignalsHeld held;  // from the game's end on, before the host is given back
      ending = playSession(*host, session);
    }
    host.reset();  // the display is given back before anything is said on standard error
    return ending;
  } catch (const HostUnavailable& error) {
    ending.status = exit_status::kNoHost;
    ending.message = std::string("korvald: ") + error.what();
  } catch (const std::exception& error) {
    ending.status = exit_status::kInternalError;
    ending.message = std::string("korvald: ") + error.what();
  }
  return ending;
}

int said(const Ending& ending) {
  if (!ending.message.empty()) std::fprintf(stderr, "%s\n", ending.message.c_str());
  return ending.status;
}

}  // namespace

int runGame(const HostOpener& openHost) {
  return said(playOnOpenedHost(openHost, {}));
}

int runProgram(const CommandLine& line, const HostOpener& openHost) {
  if (line.record.empty() && line.replay.empty()) return runGame(openHost);
  std::optional<Recording> playback;
  const std::string shownName = printableName(line.replay);
  if (!line.replay.empty()) {
    Bytes bytes;
    std::string problem;
    if (!readWholeFile(line.replay, bytes, problem, kMostFileBytes)) {
      std::fprintf(stderr, "korvald: %s\n", unreadableRecordingText(shownName, problem).c_str());
      return exit_status::kUnreadableRecording;
    }
    auto read = readRecording(shownName, std::move(bytes), kMostFileBytes);
    if (const auto* failure = std::get_if<ReadFailure>(&read)) {
      std::fprintf(stderr, "korvald: %s\n", failure->line.c_str());
      return exitStatusOf(failure->error);
    }
    playback = std::move(std::get<Recording>(read));
  }
  if (line.verify) {
    const VerifyResult result = verify(*playback);
    // A line that could not be written is no answer: said, with standard output's status.
    if (const int status = writeOut(shownName + ": " + result.line + "\n", "result of the check");
        status != exit_status::kSuccess) {
      return status;
    }
    return result.matches ? exit_status::kSuccess : exit_status::kRecordingDiffers;
  }

  std::optional<Recorder> recorder;
  std::optional<RecordingFile> file;
  Session session;
  if (!line.record.empty()) {
    // A playback recorded again is the same game, kept in the form it came in.
    recorder.emplace(playback ? playback->header : thisProgramsHeader());
    // A recording's write past the file-size limit fails as a full disk does (EFBIG), where
    // the signal would end the game at once and leave the terminal raw.
    std::signal(SIGXFSZ, SIG_IGN);
    file.emplace(line.record, recorder->header());
    if (!file->made()) {  // said before the game, which is not played
      std::fprintf(stderr, "%s\n", file->problem().c_str());
      return exit_status::kUnreadableRecording;
    }
    session.recorder = &*recorder;
    session.atFrame = [&](Recorder& r, std::uint64_t steps) { file->atFrame(r, steps); };
    session.restarted = [&] { file->restart(); };
  }
  VerifyResult checked;
  if (playback) {
    session.playback = &*playback;
    session.checked = &checked;
  }

  Ending ending = playOnOpenedHost(openHost, session);
  // A playback that went another way ends with the line --verify would print, which names
  // where it first differs, and --verify's status.
  if (!checked.line.empty() && !checked.matches) {
    ending.message = "korvald: " + shownName + ": " + checked.line;
    ending.status = exit_status::kRecordingDiffers;
  }
  // A playback stopped or run out leaves an interrupted recording: what was played.
  if (file) file->finish(*recorder);
  said(ending);
  if (file && !file->problem().empty()) std::fprintf(stderr, "%s\n", file->problem().c_str());
  return ending.status;
}

}  // namespace korvald

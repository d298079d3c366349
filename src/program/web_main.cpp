// Plays the game in the page, again and again, recording each game in memory: each time
// the program ends, its last screen stays, its recording is offered to save or share as a
// link, and the page's "Play again" starts it afresh from the monitor-type prompt. A
// recording handed to the page (a link, a file) is checked whole and played back instead.
// A link carries the recording packed (deflate, by the browser) in base64url: the script's
// business, as the bytes of a file are.
#include <string>
#include <utility>
#include <variant>

#include "platform/web/page.h"
#include "platform/web/web_host.h"
#include "program/session.h"
#include "recording/reading.h"
#include "recording/recording.h"

namespace korvald {
namespace {

// Plays back the recording that waits, if it is one: what the page says at its end.
std::string playBack() {
  std::string name;
  Bytes bytes;
  page::LinkProblem problem = page::LinkProblem::kNone;
  if (!page::takeRecording(name, bytes, problem)) return {};
  if (problem == page::LinkProblem::kNotALink) {
    return name + ": " + recordingProblemText({DecodeError::kNotARecording, {}});
  }
  if (problem == page::LinkProblem::kUnpacking) {
    return name + ": " +
           recordingProblemText({DecodeError::kCorrupted, "its text is damaged or cut short"});
  }
  auto read = readRecording(name, std::move(bytes), kMostPageBytes);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) return failure->line;
  const Recording& recording = std::get<Recording>(read);
  VerifyResult checked;
  Session session;
  session.playback = &recording;
  session.checked = &checked;
  page::playbackStarted();
  Ending ending;
  {
    WebHost host;
    ending = playSession(host, session);
  }
  if (ending.setAside) return {};  // another recording plays next
  if (ending.playbackEnded == PlaybackEnded::Why::kStopped) {
    return "Playback of " + name + " stopped";
  }
  return "Playback of " + name + ": " + checked.line;
}

}  // namespace
}  // namespace korvald

int main() {
  using namespace korvald;
  for (;;) {
    if (page::recordingWaiting()) {
      const std::string message = playBack();
      if (!page::recordingWaiting()) page::waitForNext(message, {});
      continue;
    }
    Recorder recorder(thisProgramsHeader());
    Session session;
    session.recorder = &recorder;
    Ending ending;
    {
      WebHost host;
      ending = playSession(host, session);
    }
    if (ending.setAside) continue;  // a recording ended the game: it plays next
    page::waitForNext(ending.message, encode(recorder.recording()));
  }
}

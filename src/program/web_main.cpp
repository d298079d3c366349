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

// What the page says at the end of a playback, and whether that is a problem.
struct Told {
  std::string message;
  page::Said said = page::Said::kNews;
};
Told problem(std::string message) {
  return {std::move(message), page::Said::kProblem};
}

// Plays back the recording that waits, if it is one.
Told playBack() {
  std::string name;
  Bytes bytes;
  page::LinkProblem linkProblem = page::LinkProblem::kNone;
  if (!page::takeRecording(name, bytes, linkProblem)) return {};
  if (linkProblem == page::LinkProblem::kNotALink) {
    return problem(name + ": " + recordingProblemText({DecodeError::kNotARecording, {}}));
  }
  if (linkProblem == page::LinkProblem::kUnpacking) {
    return problem(
        name + ": " +
        recordingProblemText({DecodeError::kCorrupted, "its text is damaged or cut short"}));
  }
  auto read = readRecording(name, std::move(bytes), kMostPageBytes);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) return problem(failure->line);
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
  if (ending.takenOver) {          // the player's game from there on: it ends as a game does
    return {ending.message, ending.message.empty() ? page::Said::kNews : page::Said::kProblem};
  }
  if (ending.playbackEnded == PlaybackEnded::Why::kStopped) {
    return {"Playback of " + name + " stopped"};
  }
  return {"Playback of " + name + ": " + checked.line,
          checked.matches ? page::Said::kNews : page::Said::kProblem};
}

}  // namespace
}  // namespace korvald

int main() {
  using namespace korvald;
  for (;;) {
    if (page::recordingWaiting()) {
      const Told told = playBack();
      if (!page::recordingWaiting()) page::waitForNext(told.message, told.said, {});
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
    // A game's message is one for standard error: an error the game ended with.
    page::waitForNext(ending.message,
                      ending.message.empty() ? page::Said::kNews : page::Said::kProblem,
                      encode(recorder.recording()));
  }
}

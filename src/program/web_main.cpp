// Plays the game in the page, again and again, recording each game in memory: each time
// the program ends, its last screen stays, its recording is offered to save or share as a
// link, and the page's "Play again" starts it afresh from the monitor-type prompt. A
// recording handed to the page (a link, a file, a game of the list) is checked whole and
// played back instead; the player may take it over and play on.
//
// Every game played, and every playback taken over, is kept in the browser by the rules of
// the folder the terminal keeps its games in: the ten best and the twenty latest stay, and
// the page lists them best first. A link carries the recording packed (deflate, by the
// browser) in base64url, and the browser's store holds the bytes: the script's business, as
// the bytes of a file are.
#include <string>
#include <utility>
#include <variant>

#include "platform/web/page.h"
#include "platform/web/web_host.h"
#include "program/page_games.h"
#include "program/session.h"
#include "recording/reading.h"
#include "recording/recording.h"

namespace korvald {
namespace {

// What the page says at the end of a playback, and whether that is a problem; a game taken
// over offers its recording.
struct Told {
  std::string message;
  page::Said said = page::Said::kNews;
  Bytes offered;
};
Told problem(std::string message) {
  return {std::move(message), page::Said::kProblem, {}};
}

// What the page says of a game that has ended: an error it ended with, or a new best; the
// game is kept, and its recording offered.
Told gameEnded(const Ending& ending, const Recording& recording, PageGames& games) {
  page::waitForKeptGames();
  Told told{ending.message, ending.message.empty() ? page::Said::kNews : page::Said::kProblem,
            encode(recording)};
  const std::string best = games.keep(recording, told.offered);
  if (told.message.empty()) told.message = best;
  return told;
}

// Waits for the player's next step after a game or a playback, the kept games listed.
void waitForNext(const Told& told, PageGames& games) {
  page::waitForKeptGames();
  games.showIfRead();
  page::waitForNext(told.message, told.said, told.offered);
}

// Plays back the recording that waits, if it is one.
Told playBack(PageGames& games) {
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
  // What it plays is recorded again, in the form it came in: taken over, it is a game of its
  // own, whole from the start.
  Recorder recorder(recording.header);
  Session session;
  session.playback = &recording;
  session.checked = &checked;
  session.recorder = &recorder;
  page::playbackStarted();
  Ending ending;
  {
    WebHost host;
    host.pendingWork = &games;
    ending = playSession(host, session);
  }
  if (ending.takenOver) {
    return gameEnded(ending, recorder.recording(), games);
  }
  if (ending.setAside) return {};  // another recording plays next
  if (ending.playbackEnded == PlaybackEnded::Why::kStopped) {
    return {"Playback of " + name + " stopped", page::Said::kNews, {}};
  }
  return {"Playback of " + name + ": " + checked.line,
          checked.matches ? page::Said::kNews : page::Said::kProblem,
          {}};
}

}  // namespace
}  // namespace korvald

int main() {
  using namespace korvald;
  // The first game starts while the page reads the games it keeps; they are listed once it
  // has them.
  PageGames games;
  for (;;) {
    if (page::recordingWaiting()) {
      const Told told = playBack(games);
      if (!page::recordingWaiting()) waitForNext(told, games);
      continue;
    }
    Recorder recorder(thisProgramsHeader());
    Session session;
    session.recorder = &recorder;
    Ending ending;
    {
      WebHost host;
      host.pendingWork = &games;
      ending = playSession(host, session);
    }
    if (ending.setAside) {
      // A recording handed in ends the game, and plays next; the game is kept if it was
      // played at all (a key pressed), not if it only stood at the prompt.
      if (!recorder.recording().input.keys.empty()) gameEnded(ending, recorder.recording(), games);
      continue;
    }
    const Told told = gameEnded(ending, recorder.recording(), games);
    waitForNext(told, games);
  }
}

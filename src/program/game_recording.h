#pragma once
// A game's recording as the program writes it while the game goes on: one recorder, and the
// files it goes to, each block taken from the recorder once for all of them. The player's
// own file (--record FILE) is written whatever happens. The game kept in the store is
// written as it goes too, a playback's from the moment the player takes it over (from its
// start, at once); a game in which the player never reached play is not kept, and its
// .part goes at the end. The files' clock is the host's as it last woke: a frame of play
// reads the clock no more often for them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"
#include "program/game_store.h"
#include "program/recording_file.h"
#include "program/session.h"
#include "recording/recording.h"

namespace korvald {

class GameRecording {
 public:
  // Records a game under `header`: a playback's own (a playback recorded again is the same
  // game, kept in the form it came in), or this program's.
  explicit GameRecording(RecordingHeader header);
  GameRecording(const GameRecording&) = delete;
  GameRecording& operator=(const GameRecording&) = delete;

  // Also into the player's file NAME, made now: "" when it is, else the line that says why
  // not (and nothing is made).
  std::string recordInto(const std::string& name);
  // Keeps the game in `store` as it goes: a playback once the player takes it over, any
  // other game from now. "" when it is kept (or will be tried then), else the line that
  // says why it is not.
  std::string keepIn(GameStore& store, bool playback);

  // The session records here: its recorder, its frames, its restarts and its take-over.
  void attach(Session& session);
  // The host the game is played on, open until finish(): its clock says when a block is
  // due (none is before).
  void playedOn(Host& host);

  // At the game's end, once the host is given back: each file written whole and named, but
  // the kept game's removed when the player never reached play.
  void finish(const Ending& ending);

  const Recorder& recorder() const { return recorder_; }
  // Whether the game is in the store, whole: the store's pruning may follow.
  bool kept() const { return keptWhole_; }
  // What went wrong, one line each, to be said once the host is given back.
  std::vector<std::string> problems() const;

 private:
  void atFrame(std::uint64_t steps);
  void takenOver();
  void restarted();

  Recorder recorder_;
  std::optional<RecordingFile> file_;  // the player's
  std::unique_ptr<RecordingFile> kept_;
  GameStore* keptOnTakeOver_ = nullptr;  // the store a playback goes to once taken over
  Host* host_ = nullptr;
  // The blocks the player's file has had, while a playback may still be taken over: the
  // kept game starts with them then.
  Bytes taken_;
  bool blockNow_ = false;  // the kept game has just begun: the game so far goes in at once
  bool keptWhole_ = false;
  std::string keepProblem_;
};

// "korvald: games are not kept: WHY", from a file's problem or the folder's.
std::string notKeptText(std::string why);

}  // namespace korvald

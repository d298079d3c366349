/*
 * Feeds one recorder's blocks to up to two files, the player's own and the one kept in the store.
 * The owner first chooses the files with recordInto and keepIn, then attaches the session, whose
 * callbacks drive the writing frame by frame, and ends with finish. An empty file_ or kept_ means
 * that there is no such file, and the other methods skip it.
 */
#include "program/game_recording.h"

#include <utility>

namespace korvald {

std::string notKeptText(std::string why) {
  const std::string ours = "korvald: ";
  if (why.starts_with(ours)) why.erase(0, ours.size());
  return "korvald: games are not kept: " + why;
}

GameRecording::GameRecording(RecordingHeader header) : recorder_(std::move(header)) {}

std::string GameRecording::recordInto(const std::string& name) {
  file_.emplace(name, recorder_.header());
  if (file_->made()) return {};
  // Copied out before reset() destroys the file that holds it.
  std::string problem = file_->problem();
  file_.reset();
  return problem;
}

std::string GameRecording::keepIn(GameStore& store, bool playback) {
  if (playback) {
    // Only the pointer is kept, so the store must still exist when the player takes over.
    keptOnTakeOver_ = &store;
    return {};
  }
  std::string problem;
  kept_ = store.create(recorder_.header(), problem);
  return kept_ ? std::string() : notKeptText(problem);
}

// The callbacks capture `this`, so this object must outlive the session's use of them.
void GameRecording::attach(Session& session) {
  session.recorder = &recorder_;
  session.atFrame = [this](Recorder&, std::uint64_t steps) { atFrame(steps); };
  session.restarted = [this] { restarted(); };
  session.takenOver = [this] { takenOver(); };
}

void GameRecording::playedOn(Host& host) {
  host_ = &host;
}

void GameRecording::atFrame(std::uint64_t steps) {
  if ((!file_ && !kept_) || host_ == nullptr) return;
  // Each file keeps its own interval; a block due to one goes to both.
  const std::int64_t now = host_->nanosecondsAfterWait();
  bool due = blockNow_;
  blockNow_ = false;
  // due() stands on the left of || so that it is called even when a block is already due.
  if (file_) due = file_->due(now) || due;
  if (kept_) due = kept_->due(now) || due;
  if (!due) return;
  const Bytes& block = recorder_.takeBlock(steps);
  if (file_) file_->append(block);
  if (kept_) {
    kept_->append(block);
  } else if (keptOnTakeOver_ != nullptr) {
    // Reached only with a player's file, as the first test returns when there is neither file.
    taken_ += block;
  }
}

void GameRecording::takenOver() {
  if (keptOnTakeOver_ == nullptr) return;
  std::string problem;
  kept_ = keptOnTakeOver_->create(recorder_.header(), problem);
  // Cleared whether or not the file was made, so a failure is not tried again and atFrame stops
  // collecting blocks.
  keptOnTakeOver_ = nullptr;
  if (!kept_) {
    keepProblem_ = notKeptText(problem);
    return;
  }
  // The game so far, played back, as the blocks already taken and one more at this frame.
  kept_->append(taken_);
  taken_ = Bytes();
  blockNow_ = true;
}

void GameRecording::restarted() {
  if (file_) file_->restart();
  if (kept_) kept_->restart();
  // Blocks from before the restart must not open a game that is kept later.
  taken_.clear();
}

void GameRecording::finish(const Ending& ending) {
  host_ = nullptr;
  // Comes before the test for files, so a discarded game with no player's file skips the encoding.
  if (kept_ && !ending.reachedPlay) {
    kept_->discard();
    kept_.reset();
  }
  if (!file_ && !kept_) return;
  const Bytes last = recorder_.takeBlock(0);
  const Bytes compact = encode(recorder_.recording());
  if (file_) file_->finish(compact, last);
  if (kept_) {
    kept_->finish(compact, last);
    keptWhole_ = kept_->problem().empty();
  }
}

std::vector<std::string> GameRecording::problems() const {
  std::vector<std::string> lines;
  if (!keepProblem_.empty()) lines.push_back(keepProblem_);
  // A missing file becomes a null pointer, which the loop skips.
  const RecordingFile* files[] = {file_ ? &*file_ : nullptr, kept_.get()};
  for (const RecordingFile* each : files) {
    if (each != nullptr && !each->problem().empty()) lines.push_back(each->problem());
  }
  return lines;
}

}  // namespace korvald

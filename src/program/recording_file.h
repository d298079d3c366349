#pragma once
// A recording written as the game goes: into NAME.part beside NAME (made anew, never through
// a link), a block at least once a second, renamed to NAME once the game has ended. A game
// that dies on the way leaves NAME.part, a valid recording of what was played; NAME itself
// is never touched before the end. Failures are kept to be said at the end: the game goes on.
#include <chrono>
#include <cstdint>
#include <string>

#include "recording/reading.h"
#include "recording/recording.h"

namespace korvald {

class RecordingFile {
 public:
  // A block at most once every `leastInterval` of real time (0: at every frame).
  explicit RecordingFile(std::string name, std::chrono::steady_clock::duration leastInterval =
                                               std::chrono::seconds(1));
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // Appends what the recorder has gathered when the least interval has passed since the
  // last time.
  void atFrame(Recorder& recorder, std::uint64_t steps);
  // Writes the whole recording compactly, and names it NAME.
  void finish(const Recorder& recorder);
  // "" while all is well; else one line: "korvald: cannot write the recording NAME: ...".
  const std::string& problem() const { return problem_; }

 private:
  void append(const Bytes& bytes);
  void fail(const std::string& what, int error);

  std::string name_;
  std::string partName_;
  int descriptor_ = -1;
  std::uint64_t written_ = 0;  // bytes that make a valid file
  std::chrono::steady_clock::duration leastInterval_;
  std::chrono::steady_clock::time_point lastWrite_;
  std::string problem_;
};

// Reads a whole file, but no more than one byte past `limit` (so that a file too large is
// seen to be so without reading it all); false, with `problem` set, when it cannot.
bool readWholeFile(const std::string& name, Bytes& bytes, std::string& problem,
                   std::size_t limit = kMostFileBytes);

}  // namespace korvald

#pragma once
// A recording written as the game goes: into NAME.part beside NAME (made anew, never through
// a link), its header at once and a block at least once a second, then named NAME once the
// game has ended. A game that dies on the way leaves NAME.part, a valid recording of what was
// played; NAME itself is never touched before the end, and at the end only replaced whole.
// A file that cannot be made is said before the game (problem() at once); a failure later
// (a full disk) is kept to be said at the end, and the game goes on. What was valid in
// NAME.part stays valid whatever fails, and nothing empty is left behind.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "recording/reading.h"
#include "recording/recording.h"

namespace korvald {

// Where a recording file's NAME is: the folder it is relative to (an open descriptor, or
// AT_FDCWD), and whether an older NAME is replaced at the end (else NAME must stay free
// until then, and a game that finds it taken keeps its .part).
struct RecordingPlace {
  int folder = AT_FDCWD;
  bool replace = true;
};

class RecordingFile {
 public:
  // Every write of the file's bytes goes through this: ::pwrite, or a test's.
  using WriteCall =
      std::function<ssize_t(int descriptor, const void* bytes, std::size_t count, off_t at)>;
  // And every flush of a file's bytes to the disk, before it is named: ::fsync, or a test's.
  using SyncCall = std::function<int(int descriptor)>;

  // Makes NAME.part and writes `header` (Recorder::header()) into it. A block at most once
  // every `leastInterval` of real time (0: at every frame).
  RecordingFile(std::string name, const Bytes& header,
                std::chrono::steady_clock::duration leastInterval = std::chrono::seconds(1),
                WriteCall write = ::pwrite, RecordingPlace place = {}, SyncCall sync = ::fsync);
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // False when NAME.part could not be made and written to: problem() says why, and
  // nothing is left behind.
  bool made() const { return descriptor_ >= 0 || finished_; }
  // Appends what the recorder has gathered when the least interval has passed since the
  // last time: `nanoseconds` is the host's steady clock as the frame ends, which the file
  // never reads itself (a frame of play reads it once).
  void atFrame(Recorder& recorder, std::uint64_t steps, std::int64_t nanoseconds);
  // Goes back to the header alone, as the recorder does when its game starts again.
  void restart();
  // Writes the whole recording compactly into a file of its own and names it NAME; if that
  // cannot be written, the last block into NAME.part, which is then named NAME.
  void finish(Recorder& recorder);

  // The same for several files of one recorder, each block taken from it once: whether the
  // least interval has passed at `nanoseconds` (then the caller appends the block it takes
  // to each file), and a block appended.
  bool due(std::int64_t nanoseconds);
  void append(const Bytes& block);
  // finish() with the recorder's whole recording encoded and its last block, each made once.
  void finish(const Bytes& compact, const Bytes& lastBlock);
  // Ends the file with nothing kept: NAME.part is removed and NAME never made.
  void discard();
  // "" while all is well; else one line: "korvald: cannot write the recording NAME: ...".
  const std::string& problem() const { return problem_; }

 private:
  // Gives `from` the name NAME as place_ says: replacing it or only where it is free.
  bool nameAs(const std::string& from);
  // Writes `bytes` at `at`, all of them; false (with `error` set) when it cannot.
  bool writeAll(int descriptor, const Bytes& bytes, std::uint64_t at, int& error);
  bool finishCompact(const Bytes& whole);
  void fail(const std::string& what, int error);

  std::string name_;
  std::string partName_;
  WriteCall write_;
  SyncCall sync_;
  RecordingPlace place_;
  int descriptor_ = -1;
  bool finished_ = false;
  std::uint64_t written_ = 0;  // bytes that make a valid file
  std::uint64_t headerSize_ = 0;
  std::int64_t leastInterval_;   // nanoseconds
  std::int64_t lastWrite_ = -1;  // the clock at the last block due; -1: none yet
  std::string problem_;
};

// Reads a whole file, but no more than one byte past `limit` (so that a file too large is
// seen to be so without reading it all); false, with `problem` set, when it cannot.
bool readWholeFile(const std::string& name, Bytes& bytes, std::string& problem,
                   std::size_t limit = kMostFileBytes);
// The same from an open descriptor, which it closes.
bool readDescriptor(int descriptor, Bytes& bytes, std::string& problem,
                    std::size_t limit = kMostFileBytes);

}  // namespace korvald

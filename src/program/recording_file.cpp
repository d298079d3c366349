#include "program/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>

namespace korvald {

RecordingFile::RecordingFile(std::string name, const Bytes& header,
                             std::chrono::steady_clock::duration leastInterval, WriteCall write,
                             RecordingPlace place, SyncCall sync)
    : name_(std::move(name)),
      partName_(name_ + ".part"),
      write_(std::move(write)),
      sync_(std::move(sync)),
      place_(place),
      leastInterval_(std::chrono::duration_cast<std::chrono::nanoseconds>(leastInterval).count()) {
  // NAME is replaced at the end only if it is a file, or nothing: never a folder, a device
  // or a link someone put there.
  struct stat there {};
  const bool taken = ::fstatat(place_.folder, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
  if (taken && !place_.replace) {
    fail("it is there already", 0);
    return;
  }
  if (taken && !S_ISREG(there.st_mode)) {
    fail(std::string(S_ISDIR(there.st_mode) ? "it is a folder" : "it is not a regular file"), 0);
    return;
  }
  // O_EXCL: never over a file that is there (another game's, or one left by a crash);
  // O_NOFOLLOW: never through a link.
  descriptor_ = ::openat(place_.folder, partName_.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor_ < 0) {
    fail("cannot create " + printableName(partName_), errno);
    return;
  }
  int error = 0;
  if (!writeAll(descriptor_, header, 0, error)) {
    // Not even the header: the file is no use, and would only block the next game's.
    ::close(descriptor_);
    descriptor_ = -1;
    ::unlinkat(place_.folder, partName_.c_str(), 0);
    fail("writing " + printableName(partName_), error);
    return;
  }
  written_ = headerSize_ = header.size();
}

void RecordingFile::restart() {
  if (descriptor_ < 0 || !problem_.empty()) return;
  if (::ftruncate(descriptor_, static_cast<off_t>(headerSize_)) != 0) {
    fail("writing " + printableName(partName_), errno);
    return;
  }
  written_ = headerSize_;
}

RecordingFile::~RecordingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void RecordingFile::fail(const std::string& what, int error) {
  if (!problem_.empty()) return;
  problem_ = "korvald: cannot write the recording " + printableName(name_) + ": " + what;
  if (error != 0) problem_ += std::string(": ") + std::strerror(error);
}

bool RecordingFile::writeAll(int descriptor, const Bytes& bytes, std::uint64_t at, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        write_(descriptor, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = count < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

void RecordingFile::append(const Bytes& bytes) {
  if (descriptor_ < 0 || !problem_.empty() || bytes.empty()) return;
  int error = 0;
  if (!writeAll(descriptor_, bytes, written_, error)) {
    // A block half written would spoil the file: it goes back to its last valid end.
    if (::ftruncate(descriptor_, static_cast<off_t>(written_)) != 0) {
      // Nothing more to be done; the problem below is said at the end.
    }
    fail("writing " + printableName(partName_), error);
    return;
  }
  written_ += bytes.size();
}

bool RecordingFile::due(std::int64_t nanoseconds) {
  // The interval runs from the first frame: the header went out just before.
  if (lastWrite_ < 0) lastWrite_ = nanoseconds;
  if (nanoseconds - lastWrite_ < leastInterval_) return false;
  lastWrite_ = nanoseconds;
  return true;
}

void RecordingFile::atFrame(Recorder& recorder, std::uint64_t steps, std::int64_t nanoseconds) {
  if (due(nanoseconds)) append(recorder.takeBlock(steps));
}

void RecordingFile::discard() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);
  descriptor_ = -1;
  ::unlinkat(place_.folder, partName_.c_str(), 0);
  problem_.clear();
}

bool RecordingFile::nameAs(const std::string& from) {
  if (place_.replace) {
    return ::renameat(place_.folder, from.c_str(), place_.folder, name_.c_str()) == 0;
  }
  // A second name that cannot be made over anything there, then the first one gone.
  if (::linkat(place_.folder, from.c_str(), place_.folder, name_.c_str(), 0) != 0) return false;
  ::unlinkat(place_.folder, from.c_str(), 0);
  return true;
}

bool RecordingFile::finishCompact(const Bytes& whole) {
  // A file of its own beside NAME, so that NAME.part stays whole until NAME is: made anew
  // under a name no one has, never through a link.
  std::random_device random;
  std::string temporary;
  int descriptor = -1;
  for (int tries = 0; tries < 16 && descriptor < 0; ++tries) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    temporary = name_ + suffix;
    descriptor = ::openat(place_.folder, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0 && errno != EEXIST) return false;
  }
  if (descriptor < 0) return false;
  int error = 0;
  // On the disk before it has the name: a crash then leaves NAME.part, never an empty NAME.
  const bool written = ::fchmod(descriptor, 0644) == 0 && writeAll(descriptor, whole, 0, error) &&
                       sync_(descriptor) == 0;
  if (::close(descriptor) != 0 || !written || !nameAs(temporary)) {
    ::unlinkat(place_.folder, temporary.c_str(), 0);
    return false;
  }
  return true;
}

void RecordingFile::finish(Recorder& recorder) {
  if (descriptor_ < 0) return;
  finish(encode(recorder.recording()), recorder.takeBlock(0));
}

void RecordingFile::finish(const Bytes& compact, const Bytes& lastBlock) {
  if (descriptor_ < 0) return;
  if (finishCompact(compact)) {
    // The whole game is in NAME: a block that failed on the way is no loss.
    ::close(descriptor_);
    descriptor_ = -1;
    ::unlinkat(place_.folder, partName_.c_str(), 0);
    problem_.clear();
    finished_ = true;
    return;
  }
  // The blocks then, with the last one, if they are whole so far.
  append(lastBlock);
  if (!problem_.empty()) return;
  if (sync_(descriptor_) != 0) {
    fail("writing " + printableName(partName_), errno);
    return;
  }
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  finished_ = true;
  if (closed != 0) {
    fail("writing " + printableName(partName_), errno);
  } else if (!nameAs(partName_)) {
    fail("naming " + printableName(partName_), errno);
  }
}

bool readDescriptor(int descriptor, Bytes& bytes, std::string& problem, std::size_t limit) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      problem = std::strerror(errno);
      ::close(descriptor);
      return false;
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
    if (bytes.size() > limit) {
      bytes.resize(limit + 1);
      break;
    }
  }
  ::close(descriptor);
  return true;
}

bool readWholeFile(const std::string& name, Bytes& bytes, std::string& problem, std::size_t limit) {
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    problem = std::strerror(errno);
    return false;
  }
  return readDescriptor(descriptor, bytes, problem, limit);
}

}  // namespace korvald

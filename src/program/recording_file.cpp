#include "program/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvald {

RecordingFile::RecordingFile(std::string name, std::chrono::steady_clock::duration leastInterval)
    : name_(std::move(name)),
      partName_(name_ + ".part"),
      leastInterval_(leastInterval),
      lastWrite_(std::chrono::steady_clock::now()) {
  // O_EXCL: never over a file that is there (another game's, or one left by a crash);
  // O_NOFOLLOW: never through a link someone put in its place.
  descriptor_ =
      ::open(partName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (descriptor_ < 0) {
    fail("cannot create " + printableName(partName_), errno);
  }
}

RecordingFile::~RecordingFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void RecordingFile::fail(const std::string& what, int error) {
  if (!problem_.empty()) return;
  problem_ = "korvald: cannot write the recording " + printableName(name_) + ": " + what;
  if (error != 0) problem_ += std::string(": ") + std::strerror(error);
}

void RecordingFile::append(const Bytes& bytes) {
  if (descriptor_ < 0 || !problem_.empty() || bytes.empty()) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(written_ + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int error = count < 0 ? errno : ENOSPC;
      // A block half written would spoil the file: it goes back to its last valid end.
      if (::ftruncate(descriptor_, static_cast<off_t>(written_)) != 0) {
        // Nothing more to be done; the problem below is said at the end.
      }
      fail("writing " + printableName(partName_), error);
      return;
    }
    done += static_cast<std::size_t>(count);
  }
  written_ += bytes.size();
}

void RecordingFile::atFrame(Recorder& recorder, std::uint64_t steps) {
  const auto now = std::chrono::steady_clock::now();
  if (written_ == 0) {
    append(recorder.header());
  } else if (now - lastWrite_ < leastInterval_) {
    return;
  }
  lastWrite_ = now;
  append(recorder.takeBlock(steps));
}

void RecordingFile::finish(const Recorder& recorder) {
  if (descriptor_ < 0 || !problem_.empty()) return;
  const Bytes whole = encode(recorder.recording());
  // The compact form in place of the blocks: one header, one block.
  written_ = 0;
  append(whole);
  if (!problem_.empty()) return;
  if (::ftruncate(descriptor_, static_cast<off_t>(whole.size())) != 0) {
    fail("writing " + printableName(partName_), errno);
  } else if (::fsync(descriptor_) != 0) {
    fail("writing " + printableName(partName_), errno);
  } else if (::close(descriptor_) != 0) {
    descriptor_ = -1;
    fail("writing " + printableName(partName_), errno);
  } else {
    descriptor_ = -1;
    if (::rename(partName_.c_str(), name_.c_str()) != 0)
      fail("naming " + printableName(partName_), errno);
  }
}

bool readWholeFile(const std::string& name, Bytes& bytes, std::string& problem, std::size_t limit) {
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    problem = std::strerror(errno);
    return false;
  }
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

}  // namespace korvald

#include "platform/window/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace korvald {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A signal handler can reach nothing but globals; this one descriptor is the whole of it.
std::atomic<int> endingPipe{-1};

void noteSignal(int number) {
  const int saved = errno;
  const int fd = endingPipe.load(std::memory_order_relaxed);
  const unsigned char byte = static_cast<unsigned char>(number);
  if (fd >= 0 && ::write(fd, &byte, 1) < 0) {
    // The pipe is full of signals already: one more changes nothing.
  }
  errno = saved;
}

}  // namespace

EndingSignals::EndingSignals() {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  read_ = fds[0];
  write_ = fds[1];
  endingPipe.store(write_);
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kEndingSignals) {
    struct sigaction before {};
    if (::sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    if (::sigaction(number, &action, nullptr) == 0) saved_.emplace_back(number, before);
  }
}

EndingSignals::~EndingSignals() {
  for (const auto& [number, before] : saved_) ::sigaction(number, &before, nullptr);
  endingPipe.store(-1);
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

std::optional<int> EndingSignals::take() {
  unsigned char byte = 0;
  if (read_ >= 0 && ::read(read_, &byte, 1) == 1) return byte;
  return std::nullopt;
}

}  // namespace korvald

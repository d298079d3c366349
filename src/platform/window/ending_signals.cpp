#include "platform/window/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace korvald {
namespace {

// The four a player or a desktop sends, and those whose default would end the program
// without a word that a script or a stray timer might send (SIGUSR1, an alarm).
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

// A signal handler can reach nothing but globals; this is the whole of it: the pipe it
// writes the signal's number into, which the window's waits watch, and how many numbers
// wait there unread, so that the window reads the pipe only when one came and not at each
// of its wakes (where most reads would find nothing).
struct EndingChannel {
  std::atomic<int> pipe{-1};
  std::atomic<int> unread{0};
};
EndingChannel ending;
static_assert(std::atomic<int>::is_always_lock_free, "touched by a signal handler");

void noteSignal(int number) {
  const int saved = errno;
  const int fd = ending.pipe.load();
  const unsigned char byte = static_cast<unsigned char>(number);
  // Counted once it is in the pipe, so that a read for it always finds it; a pipe full of
  // signals already takes no more, and one more changes nothing.
  if (fd >= 0 && ::write(fd, &byte, 1) == 1) ending.unread.fetch_add(1);
  errno = saved;
}

}  // namespace

EndingSignals::EndingSignals() {
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  read_ = fds[0];
  write_ = fds[1];
  ending.unread.store(0);
  ending.pipe.store(write_);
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
  ending.pipe.store(-1);
  if (read_ >= 0) ::close(read_);
  if (write_ >= 0) ::close(write_);
}

std::optional<int> EndingSignals::take() {
  if (read_ < 0 || ending.unread.load() == 0) return std::nullopt;
  ++reads_;
  unsigned char byte = 0;
  if (::read(read_, &byte, 1) != 1) return std::nullopt;
  ending.unread.fetch_sub(1);
  return byte;
}

}  // namespace korvald

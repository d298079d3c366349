#include "platform/terminal/posix_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/epoll.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "machine/real_clock.h"

namespace korvald {
namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
// What a frame turns on and off again: synchronized output, and automatic wrapping off.
constexpr std::string_view kBeginSynchronized = "\x1b[?2026h";
constexpr std::string_view kEndSynchronized = "\x1b[?2026l";
constexpr std::string_view kNoWrap = "\x1b[?7l";
constexpr std::string_view kWrap = "\x1b[?7h";

// Whether the last of `on` and `off` in `bytes` is `on`; `was` when neither is there.
bool lastIs(std::string_view bytes, std::string_view on, std::string_view off, bool was) {
  const std::size_t onAt = bytes.rfind(on);
  const std::size_t offAt = bytes.rfind(off);
  if (onAt == std::string_view::npos && offAt == std::string_view::npos) return was;
  return offAt == std::string_view::npos || (onAt != std::string_view::npos && onAt > offAt);
}

// Every signal whose default would end the program without a word and leave the terminal raw
// ends it as Ctrl+C does, with the terminal given back: the four a player or a desktop sends,
// and those a script or a stray timer might (SIGUSR1, an alarm).
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};
constexpr int kOtherHandledSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// A signal handler can reach nothing but globals; this one descriptor is the whole of it.
// The handler only writes the signal's number into the pipe, and the console reads it
// where it waits anyway.
std::atomic<int> signalPipe{-1};

extern "C" void noteSignal(int number) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(number);
  const int fd = signalPipe.load(std::memory_order_relaxed);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = savedErrno;
}

bool terminates(int signal) {
  return std::ranges::find(kEndingSignals, signal) != std::end(kEndingSignals);
}

void setFlags(int fd, int descriptorFlags, int statusFlags) {
  ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | descriptorFlags);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | statusFlags);
}

}  // namespace

PosixTerminal::PosixTerminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw TerminalUnavailable("standard input and output must be a terminal");
  }
  // Such a terminal may not move the cursor or colour a cell: the game would be garbage.
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0' || std::string_view(type) == "dumb") {
    throw TerminalUnavailable(
        "the terminal type (TERM) is unset or dumb; a terminal that "
        "moves the cursor and shows colours is needed");
  }
  if (::tcgetattr(STDIN_FILENO, &saved_) != 0) {
    throw TerminalUnavailable("cannot read the terminal settings");
  }
  savedStatusFlags_ = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (savedStatusFlags_ < 0) throw TerminalUnavailable("cannot read the terminal's flags");
  int fds[2];
  if (::pipe(fds) != 0) throw TerminalUnavailable("cannot create a pipe for signals");
  pipeRead_ = fds[0];
  pipeWrite_ = fds[1];
  setFlags(pipeRead_, FD_CLOEXEC, O_NONBLOCK);
  setFlags(pipeWrite_, FD_CLOEXEC, O_NONBLOCK);
  signalPipe.store(pipeWrite_);
  openWaitSet();
  active_ = true;
  installHandlers();
  enterRawMode();
}

void PosixTerminal::installHandlers() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  const auto handle = [&](int number) {
    SavedHandler saved{number, {}};
    if (::sigaction(number, nullptr, &saved.action) != 0) return;
    // A signal to end that was ignored when we started stays ignored: whoever started us
    // (nohup, a shell running a background job without job control) meant it so.
    if (terminates(number) && (saved.action.sa_flags & SA_SIGINFO) == 0 &&
        saved.action.sa_handler == SIG_IGN) {
      return;
    }
    if (::sigaction(number, &action, nullptr) == 0) savedHandlers_.push_back(saved);
  };
  for (const int number : kEndingSignals) handle(number);
  for (const int number : kOtherHandledSignals) handle(number);
}

void PosixTerminal::openWaitSet() {
#ifdef __linux__
  // The terminal and the signal pipe are waited on at every frame: an epoll set keeps them
  // registered from wait to wait, where poll() registers both afresh each time.
  waitSet_ = ::epoll_create1(EPOLL_CLOEXEC);
  for (const int fd : {STDIN_FILENO, pipeRead_}) {
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.fd = fd;
    if (waitSet_ >= 0 && ::epoll_ctl(waitSet_, EPOLL_CTL_ADD, fd, &watched) != 0) {
      ::close(waitSet_);
      waitSet_ = -1;  // poll() it is
    }
  }
#endif
}

int PosixTerminal::waitFor(pollfd (&fds)[2], int milliseconds) const {
#ifdef __linux__
  if (waitSet_ >= 0) {
    epoll_event ready[2];
    const int count = ::epoll_wait(waitSet_, ready, 2, milliseconds);
    for (int i = 0; i < count; ++i) {
      pollfd& fd = fds[ready[i].data.fd == STDIN_FILENO ? 0 : 1];
      fd.revents = static_cast<short>((ready[i].events & EPOLLIN ? POLLIN : 0) |
                                      (ready[i].events & EPOLLHUP ? POLLHUP : 0) |
                                      (ready[i].events & EPOLLERR ? POLLERR : 0));
    }
    return count;
  }
#endif
  return ::poll(fds, 2, milliseconds);
}

void PosixTerminal::restoreHandlers() {
  for (const auto& saved : savedHandlers_) ::sigaction(saved.signal, &saved.action, nullptr);
  savedHandlers_.clear();
}

void PosixTerminal::enterRawMode() {
  termios raw = saved_;
  // Every key as a byte the moment it is typed: no echo, no line editing, no signals from
  // Ctrl+C or Ctrl+Z (the console decides what they mean), no flow control, no CR to LF.
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // read() returns at once with what there is; poll() does the waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Writes that never block, so that a stalled terminal cannot keep the program from its
  // signals and keys. The flag belongs to the file description the shell shares, so it is
  // taken off again whenever the shell may have the terminal.
  ::fcntl(STDOUT_FILENO, F_SETFL, savedStatusFlags_ | O_NONBLOCK);
  write(std::string(kHideCursor) + reentering_);
}

void PosixTerminal::leaveRawMode() {
  // Default colours, the cursor, and the ASCII set, whatever an unfinished frame left;
  // synchronized output ended and wrapping on again only where a frame cut short left them
  // so (a terminal warns of an end with no beginning).
  std::string out;
  if (framing_.synchronized) out += kEndSynchronized;
  if (framing_.noWrap) out += kWrap;
  out += "\x1b[0m\x1b(B\x1b[?25h" + leaving_;
  if (pictureRows_ > 0) {
    // The shell goes on below the picture. A line feed from its last row would scroll its
    // first row away on a terminal no taller than the picture, so the cursor is placed
    // instead: on the row below when there is one, else at the start of the last row,
    // which the game leaves blank.
    const int rows = size().rows;
    out += "\x1b[";
    out += std::to_string(rows > pictureRows_ || rows == 0 ? pictureRows_ + 1 : pictureRows_);
    out += 'H';
  }
  if (!write(out) && endingDeadline_ >= 0) {
    // The flush drops frames the terminal has taken only in part: whatever a frame ever
    // turned on may be left on.
    std::string closing;
    if (framing_.everSynchronized) closing += kEndSynchronized;
    if (framing_.everNoWrap) closing += kWrap;
    writeOverStall(closing + out);
    framing_ = Framing{};
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  ::fcntl(STDOUT_FILENO, F_SETFL, savedStatusFlags_);
}

void PosixTerminal::restore() noexcept {
  if (!active_) return;
  active_ = false;
  ending();
  leaveRawMode();
  restoreHandlers();
  signalPipe.store(-1);
  ::close(pipeRead_);
  ::close(pipeWrite_);
  pipeRead_ = pipeWrite_ = -1;
  if (waitSet_ >= 0) ::close(waitSet_);
  waitSet_ = -1;
}

bool PosixTerminal::canStop() {
  // The kernel drops a stop signal to an orphaned process group: one with no member whose
  // parent is in another group of the same session, that is, no shell to take the terminal
  // and continue it. The group of the session's leader (a program started directly by a
  // terminal, ssh -t or tmux, or a child of one) is such a group, and so is one whose
  // shell is gone.
  const pid_t session = ::getsid(0);
  if (::getpgrp() == session) return false;
  return ::getsid(::getppid()) == session;
}

bool PosixTerminal::suspend() {
  // A stop that cannot happen must not hand the terminal back either: with flow control
  // and the signal keys on again, a Ctrl+S or Ctrl+\ meant for the game would reach the
  // terminal instead.
  if (!active_ || !canStop()) return false;
  leaveRawMode();
  if (endingDeadline_ >= 0) return false;  // a signal to end came while the terminal stalled
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  // The whole process group stops, as it would for the terminal's own Ctrl+Z, so that a
  // script that started the game stops with it. Returns once the shell continues us.
  ::kill(0, SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  resumeOutput();
  enterRawMode();
  return true;
}

void PosixTerminal::reenter() {
  if (!active_) return;
  resumeOutput();
  enterRawMode();
}

void PosixTerminal::resumeOutput() const {
  // While the shell had the terminal, flow control was on: a Ctrl+S typed then would hold
  // every frame of ours for good, and in raw mode no Ctrl+Q can undo it.
  ::tcflow(STDOUT_FILENO, TCOON);
}

PosixTerminal::Size PosixTerminal::size() const {
  winsize window{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0) return {0, 0};
  return {window.ws_row, window.ws_col};
}

void PosixTerminal::ending() {
  if (endingDeadline_ < 0) endingDeadline_ = real_clock::steadyNanoseconds() + kEndingNanoseconds;
}

bool PosixTerminal::write(std::string_view bytes) {
  // A terminal that takes nothing now is waited for; any other failure means the terminal
  // is gone, and there is no one left to show anything to.
  std::string_view left = bytes;
  bool all = true;
  while (all && !writeAtOnce(left)) all = errno == EAGAIN && waitUntilWritable();
  noteTaken(bytes.substr(0, bytes.size() - left.size()));
  return all;
}

void PosixTerminal::noteTaken(std::string_view taken) {
  framing_.synchronized =
      lastIs(taken, kBeginSynchronized, kEndSynchronized, framing_.synchronized);
  framing_.noWrap = lastIs(taken, kNoWrap, kWrap, framing_.noWrap);
  framing_.everSynchronized = framing_.everSynchronized || framing_.synchronized;
  framing_.everNoWrap = framing_.everNoWrap || framing_.noWrap;
}

void PosixTerminal::writeOverStall(std::string_view bytes) {
  // Frames the terminal will not take now would never be followed by these bytes, and a
  // terminal that reads again would be left with no cursor and the game's colours. The
  // frames go, so that these get through.
  ::tcflush(STDOUT_FILENO, TCOFLUSH);
  if (writeAtOnce(bytes) || errno != EAGAIN) return;
  // Still no room: output is stopped (tcflow from another program). It is let through for
  // these bytes alone and stopped again, for whoever stopped it to resume.
  ::tcflow(STDOUT_FILENO, TCOON);
  writeAtOnce(bytes);
  ::tcflow(STDOUT_FILENO, TCOOFF);
}

bool PosixTerminal::writeAtOnce(std::string_view& bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      errno = EIO;  // took nothing and said no more: no terminal to wait for
      return false;
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool PosixTerminal::waitUntilWritable() {
  int milliseconds = -1;
  if (endingDeadline_ >= 0) {
    const std::int64_t left = endingDeadline_ - real_clock::steadyNanoseconds();
    if (left <= 0) return false;
    milliseconds = static_cast<int>(real_clock::millisecondsRoundedUp(left));
  }
  pollfd fds[3] = {{STDOUT_FILENO, POLLOUT, 0}, {pipeRead_, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  if (::poll(fds, 3, milliseconds) <= 0) return true;  // a signal, or the time is up: look again
  if (fds[1].revents & POLLIN) {
    const std::size_t before = pending_.signals.size();
    drainSignals();
    for (std::size_t n = before; n < pending_.signals.size(); ++n) {
      if (terminates(pending_.signals[n])) ending();
    }
  }
  if (fds[2].revents & POLLIN) {
    // Keys typed meanwhile are kept for the game; Ctrl+C among them is the end.
    char bytes[4096];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      pendingInput_.append(bytes, static_cast<std::size_t>(count));
      if (std::string_view(bytes, static_cast<std::size_t>(count)).find('\x03') !=
          std::string_view::npos) {
        ending();
      }
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      pending_.hangUp = true;
    }
  } else if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    pending_.hangUp = true;
  }
  if (pending_.hangUp) ending();
  return endingDeadline_ < 0;
}

void PosixTerminal::drainSignals() {
  unsigned char numbers[64];
  ssize_t count;
  while ((count = ::read(pipeRead_, numbers, sizeof numbers)) > 0) {
    pending_.signals.insert(pending_.signals.end(), numbers, numbers + count);
  }
}

PosixTerminal::Wake PosixTerminal::wait(std::int64_t nanoseconds, std::string& input) {
  // What came while a write waited is reported first, and then there is no waiting.
  Wake wake = std::move(pending_);
  pending_ = Wake{};
  input += pendingInput_;
  pendingInput_.clear();
  if (!wake.signals.empty() || wake.hangUp || !input.empty()) nanoseconds = 0;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {pipeRead_, POLLIN, 0}};
  // Rounded up: a wait is never shorter than asked, so a caller never polls in a loop
  // with nothing left to wait for.
  const int milliseconds =
      nanoseconds < 0 ? -1 : static_cast<int>(real_clock::millisecondsRoundedUp(nanoseconds));
  const int ready = waitFor(fds, milliseconds);
  if (ready < 0) return wake;  // EINTR: the signal is in the pipe
  if (ready == 0) {
    if (nanoseconds >= 0 && wake.signals.empty() && !wake.hangUp && input.empty()) {
      wake.slept = std::int64_t{milliseconds} * 1'000'000;
    }
    return wake;
  }
  if (fds[1].revents & POLLIN) {
    drainSignals();
    wake.signals.insert(wake.signals.end(), pending_.signals.begin(), pending_.signals.end());
    pending_.signals.clear();
  }
  if (fds[0].revents & POLLIN) {
    char bytes[4096];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
      input.append(bytes, static_cast<std::size_t>(count));
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
      wake.hangUp = true;  // readable yet nothing to read: the other end has closed
    }
  } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    wake.hangUp = true;
  }
  return wake;
}

}  // namespace korvald

// The terminal's own decisions, and the bytes it writes on a pseudo-terminal.
#include "platform/terminal/posix_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace korvald {
namespace {

// Runs `arrange` and then canStop() in a child process (and its child, when `arrange`
// forks); the answer comes back as the exit status: 1 can stop, 0 cannot, 2 arranging failed.
template <typename Arrange>
int canStopAfter(Arrange arrange) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!arrange()) ::_exit(2);
    ::_exit(PosixTerminal::canStop() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// Forks once more and waits for that child's answer, so that it is asked in a process
// that is not its group's leader.
int askInAChild() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(PosixTerminal::canStop() ? 1 : 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(PosixTerminal, CanStopOnlyWhereAShellCanContinueIt) {
  // A job of its own under a parent in the same session: what a shell makes of a command.
  EXPECT_EQ(canStopAfter([] { return ::setpgid(0, 0) == 0; }), 1);
  // The leader of a session, as when a terminal or tmux starts the game directly.
  EXPECT_EQ(canStopAfter([] { return ::setsid() >= 0; }), 0);
  // A child in the session leader's group (a shell that ran the game without job control).
  const pid_t leaderForks = ::fork();
  if (leaderForks == 0) {
    if (::setsid() < 0) ::_exit(2);
    ::_exit(askInAChild());
  }
  int status = 0;
  ::waitpid(leaderForks, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Everything a PosixTerminal writes on a new pseudo-terminal, from taking it up to giving it
// back, when the program in between writes `bytes`; "" when it could not be run.
std::string writtenAround(std::string_view bytes) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "";
  const std::string slave = ::ptsname(master);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) ::_exit(2);
    ::dup2(fd, STDIN_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::setenv("TERM", "xterm-256color", 1);
    try {
      PosixTerminal terminal;
      terminal.write(bytes);
      terminal.restore();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  std::string output;
  char buffer[4096];
  pollfd ready{master, POLLIN, 0};
  while (::poll(&ready, 1, 1000) > 0) {
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(master);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : "";
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Given back, the terminal gets the end of synchronized output, and wrapping on again, only
// where a frame cut short left them open; never an end with no beginning.
TEST(PosixTerminal, GivenBackClosesOnlyWhatAFrameLeftOpen) {
  struct Case {
    const char* what;
    std::string_view written;
    bool endsSynchronized;
    bool wrapsAgain;
  };
  const Case cases[] = {
      {"no frame", "", false, false},
      {"whole frames", "\x1b[?2026hab\x1b[?2026l\x1b[?2026h\x1b[?7lc\x1b[?7h\x1b[?2026l", false,
       false},
      {"a frame cut short", "\x1b[?2026hab\x1b[?2026l\x1b[?2026hcd", true, false},
      {"cut in its last cell", "\x1b[?2026h\x1b[25;80H\x1b[?7lz", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string output = writtenAround(c.written);
    ASSERT_NE(output.find("\x1b[?25h"), std::string::npos) << "not given back";
    const std::string_view restore = std::string_view(output).substr(output.rfind(c.written));
    EXPECT_EQ(occurrences(output, "\x1b[?2026l"),
              occurrences(c.written, "\x1b[?2026l") + (c.endsSynchronized ? 1 : 0));
    EXPECT_EQ(occurrences(output, "\x1b[?2026h"), occurrences(c.written, "\x1b[?2026h"));
    EXPECT_EQ(restore.find("\x1b[?7h", c.written.size()) != std::string_view::npos, c.wrapsAgain);
  }
}

}  // namespace
}  // namespace korvald

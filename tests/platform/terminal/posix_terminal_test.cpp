// The terminal's own decisions that need no terminal to check.
#include "platform/terminal/posix_terminal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace korvald

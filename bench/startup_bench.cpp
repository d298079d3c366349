// Start-up of the real programs, as a user meets it. On an 80x25 pseudo-terminal: the time
// from exec to the first byte korvald writes, and its resident memory in play; side by side
// with a build configured with -DKORVALD_WINDOW=OFF when its korvald is given, the goal
// being at most 1.2x of it on both. Then the window's start-up: korvald --window to a
// window on an Xvfb display, and with no display at all the hand-over to the window program
// and back out (korvald --window against korvald-window alone). About 60 s.
//
//   startup_bench [path of a no-window build's korvald]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "median.h"
#include "shell.h"
#include "xvfb_display.h"

namespace korvald {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using test_support::median;

// A program on a pseudo-terminal of its own, as a terminal emulator starts it.
class OnTerminal {
 public:
  explicit OnTerminal(const std::string& binary) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slaveName = ptsname(master_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    std::fflush(nullptr);
    start_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      const int slave = open(slaveName.c_str(), O_RDWR);  // the session's terminal now
      if (slave < 0 || dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) _exit(127);
      close(master_);
      setenv("TERM", "xterm-256color", 1);
      execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~OnTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Milliseconds from the fork to the first byte on the terminal; nothing after 5 s.
  std::optional<double> firstByte() {
    if (pid_ <= 0) return std::nullopt;
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return std::nullopt;
    const double elapsed = millisecondsSince(start_);
    drain(0);
    return elapsed;
  }
  // Takes what the program writes for `milliseconds`, as a terminal would.
  void drain(int milliseconds) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    char buffer[65536];
    do {
      pollfd ready{master_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) continue;
      if (read(master_, buffer, sizeof buffer) <= 0) return;
    } while (Clock::now() < end);
  }
  void type(const std::string& keys) const {
    if (write(master_, keys.data(), keys.size()) < 0) return;
  }
  // The resident memory in megabytes (VmRSS), or nothing.
  std::optional<double> residentMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return std::nullopt;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
};

struct TerminalFigures {
  double firstByte = -1;  // ms, median
  double resident = -1;   // MB, median
};

std::vector<double> firstBytes(const std::string& binary, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    OnTerminal game(binary);
    if (const auto time = game.firstByte()) times.push_back(*time);
  }
  return times;
}

// The prompt answered, the title let run, a game begun from the menu and played for 2 s.
std::optional<double> residentInPlay(const std::string& binary) {
  OnTerminal game(binary);
  if (!game.firstByte()) return std::nullopt;
  game.type("c");
  game.drain(3500);
  game.type(" ");
  game.drain(500);
  game.type("1");
  game.drain(2000);
  return game.residentMegabytes();
}

void reportTerminal(const std::string& korvald, const std::string& noWindow) {
  constexpr int kRuns = 31;
  constexpr int kPlays = 3;
  // Taken in turns, so that a busy moment of the machine falls on both alike.
  std::vector<double> ours, theirs, oursResident, theirsResident;
  for (int round = 0; round < 3; ++round) {
    for (double time : firstBytes(korvald, kRuns / 3 + 1)) ours.push_back(time);
    if (!noWindow.empty()) {
      for (double time : firstBytes(noWindow, kRuns / 3 + 1)) theirs.push_back(time);
    }
  }
  for (int i = 0; i < kPlays; ++i) {
    if (const auto resident = residentInPlay(korvald)) oursResident.push_back(*resident);
    if (noWindow.empty()) continue;
    if (const auto resident = residentInPlay(noWindow)) theirsResident.push_back(*resident);
  }
  std::printf("korvald on an 80x25 pseudo-terminal (medians of %zu starts, %zu games)\n",
              ours.size(), oursResident.size());
  if (noWindow.empty()) {
    std::printf("  exec to first byte:      %6.2f ms\n", median(ours));
    std::printf("  resident memory in play: %6.2f MB\n", median(oursResident));
    std::printf("  (give a no-window build's korvald as the argument to compare)\n");
    return;
  }
  const double time = median(ours), base = median(theirs);
  const double resident = median(oursResident), baseResident = median(theirsResident);
  std::printf(
      "  exec to first byte:      %6.2f ms, no-window build %6.2f ms: %.2fx"
      " (goal at most 1.2x)\n",
      time, base, time / base);
  std::printf(
      "  resident memory in play: %6.2f MB, no-window build %6.2f MB: %.2fx"
      " (goal at most 1.2x)\n",
      resident, baseResident, resident / baseResident);
}

// ---------------------------------------------------------------------------------------
// The window.

// Milliseconds from the start of `command` (run by the shell, no display) to its end.
double runToEnd(const std::string& command) {
  const Clock::time_point start = Clock::now();
  test_support::launch(command);
  return millisecondsSince(start);
}

// From the start of korvald --window on its own Xvfb display to its window shown, looked
// for every few milliseconds; one run per display.
std::optional<double> windowShown() {
  const test_support::XvfbDisplay display("korvald-startup-bench");
  if (!display.ready()) return std::nullopt;
  const std::string search =
      display.env() + "xdotool search --onlyvisible --name '^Korvald$' 2> /dev/null";
  std::optional<double> shown;
  const Clock::time_point start = Clock::now();
  test_support::launch(display.cd() + display.env() +
                       "SDL_AUDIODRIVER=dummy sh -c 'exec \"$0\" --window < /dev/null > "
                       "/dev/null 2>&1 & echo $! > pid' " +
                       test_support::quoted(KORVALD_BINARY));
  while (millisecondsSince(start) < 20000) {
    if (!test_support::run(search).empty()) {
      shown = millisecondsSince(start);
      break;
    }
  }
  test_support::launch("kill -INT " + test_support::firstLine(display.path("pid")) +
                       " 2> /dev/null");
  return shown;
}

void reportWindow() {
  constexpr int kRuns = 21;
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY ";
  std::vector<double> handedOver, alone;
  for (int i = 0; i < kRuns; ++i) {
    handedOver.push_back(runToEnd(noDisplay + test_support::quoted(KORVALD_BINARY) +
                                  " --window < /dev/null > /dev/null 2>&1"));
    alone.push_back(runToEnd(noDisplay + test_support::quoted(KORVALD_WINDOW_BINARY) +
                             " < /dev/null > /dev/null 2>&1"));
  }
  std::printf("The window, with no display (through a shell; medians of %d runs)\n", kRuns);
  std::printf("  korvald --window to its end:      %6.2f ms\n", median(handedOver));
  std::printf("  korvald-window alone to its end:  %6.2f ms (the hand-over costs the rest)\n",
              median(alone));
  if (std::system("command -v xvfb-run > /dev/null && command -v xdotool > /dev/null") != 0) {
    std::printf("The window on Xvfb: skipped (needs xvfb-run and xdotool)\n");
    return;
  }
  std::vector<double> shown;
  for (int i = 0; i < 5; ++i) {
    if (const auto time = windowShown()) shown.push_back(*time);
  }
  std::printf("  korvald --window to its window shown on Xvfb: %6.1f ms (median of %zu runs)\n",
              median(shown), shown.size());
}

}  // namespace
}  // namespace korvald

int main(int argc, char** argv) {
  korvald::reportTerminal(KORVALD_BINARY, argc > 1 ? argv[1] : "");
  korvald::reportWindow();
  return 0;
}

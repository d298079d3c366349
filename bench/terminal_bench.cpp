// The game on a real terminal: bytes written per frame for typical changes, CPU use of one
// core while the program idles at a key prompt and while a game plays with no keys, bytes
// written per second, and real time against emulated time. The terminal is a
// pseudo-terminal of 80x25 that this program reads like a terminal would; a playback's
// jump to its end is timed there too, through the real terminal host. With
// KORVALD_BENCH_NO_TERMINAL set it skips the runs on the pseudo-terminal (about 2 min);
// KORVALD_BENCH_JUMP_ONLY runs only the jump's (about 80 s).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "forwarding_host.h"
#include "game/game.h"
#include "machine/emulated_console.h"
#include "machine/host_console.h"
#include "machine/pc_keys.h"
#include "median.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_host.h"
#include "program/recording_file.h"
#include "program/session.h"

namespace korvald {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------
// Frames on the emulated machine: what the renderer writes at each frame deadline (60 per
// emulated second) while the whole program runs from its start, with keys at given
// emulated times. The same frames a terminal gets, without the terminal's timing.

struct Stop {};

struct TimedKey {
  double at;  // emulated seconds
  std::string key;
};

// The program from its start: the prompt answered with "c", the title ended with the space
// bar, a new game from the menu at kPlayAt, then `playSeconds` of play with `playKeys`
// (times from the start of play).
class FrameConsole final : public EmulatedConsole {
 public:
  static constexpr double kPlayAt = 4.0;  // the title is over by then

  FrameConsole(const std::vector<TimedKey>& playKeys, double playSeconds)
      : keys_{{0, "c"}, {0, " "}, {kPlayAt, "2"}}, playSeconds_(playSeconds) {
    for (const TimedKey& key : playKeys) keys_.push_back({kPlayAt + key.at, key.key});
  }

  std::vector<std::size_t> playFrames;         // bytes of each non-empty frame of the game
  std::size_t firstFrame = 0;                  // the first frame: the whole screen
  std::vector<Screen>* playScreens = nullptr;  // when set, each screen of the game framed

  // Runs the program until the play time is over.
  void run() {
    Game game(*this);
    try {
      game.startUp();
    } catch (const Stop&) {
    }
  }

  std::string readKey() override {
    std::string key = EmulatedConsole::readKey();
    if (!keys_.empty() && emulatedSeconds() >= keys_.front().at) {
      // The first key from kPlayAt on is the menu's choice that starts the game.
      if (playStarted_ < 0 && keys_.front().at >= kPlayAt) playStarted_ = emulatedSeconds();
      key = keys_.front().key;
      keys_.pop_front();
    }
    return key;
  }

 protected:
  void timePassed() override {
    if (emulatedNanoseconds() < nextFrame_) return;
    nextFrame_ += 1'000'000'000 / 60;
    const std::size_t bytes = renderer_.frame(screen()).size();
    if (firstFrame == 0) firstFrame = bytes;
    if (playStarted_ < 0) return;
    if (bytes != 0) playFrames.push_back(bytes);
    if (playScreens != nullptr) playScreens->push_back(screen());
    if (emulatedSeconds() - playStarted_ > playSeconds_) throw Stop{};
  }
  double localClockSeconds() override { return 12 * 3600.0; }

 private:
  Renderer renderer_;
  std::deque<TimedKey> keys_;
  double playSeconds_;
  double playStarted_ = -1;
  std::int64_t nextFrame_ = 0;
};

struct FrameFigures {
  std::size_t firstFrame;
  std::size_t frames;
  double meanBytes;
  std::size_t medianBytes;
  std::size_t maxBytes;
  double bytesPerSecond;  // emulated
};

FrameFigures emulatedFrames(const std::vector<TimedKey>& playKeys, double playSeconds) {
  FrameConsole console(playKeys, playSeconds);
  console.run();
  std::vector<std::size_t> frames = console.playFrames;
  FrameFigures figures{console.firstFrame, frames.size(), 0, 0, 0, 0};
  if (frames.empty()) return figures;
  std::size_t total = 0;
  for (const std::size_t bytes : frames) total += bytes;
  std::sort(frames.begin(), frames.end());
  figures.meanBytes = static_cast<double>(total) / static_cast<double>(frames.size());
  figures.medianBytes = frames[frames.size() / 2];
  figures.maxBytes = frames.back();
  figures.bytesPerSecond = static_cast<double>(total) / playSeconds;
  return figures;
}

// The ship walking five columns each way and firing at each end, a key every 0.1 s.
std::vector<TimedKey> walkingAndFiring(double seconds) {
  std::vector<TimedKey> keys;
  const char* cycle[] = {"6", "6", "6", "6", "6", " ", "4", "4", "4", "4", "4", " "};
  for (int n = 0; n * 0.1 < seconds; ++n) keys.push_back({n * 0.1, cycle[n % 12]});
  return keys;
}

void printFrameTable() {
  constexpr double kSeconds = 10;
  const FrameFigures still = emulatedFrames({}, kSeconds);
  const FrameFigures moving = emulatedFrames(walkingAndFiring(kSeconds), kSeconds);
  std::printf("Bytes per frame, at most 60 frames per emulated second, 16 colours\n");
  std::printf("the first frame (the whole screen): %zu bytes\n", still.firstFrame);
  std::printf("%-36s %8s %8s %8s %8s %12s\n", "10 s of play", "frames", "mean", "median", "max",
              "bytes/s");
  const std::pair<const char*, FrameFigures> rows[] = {{"no keys", still},
                                                       {"walking and firing", moving}};
  for (const auto& [what, f] : rows) {
    std::printf("%-36s %8zu %8.0f %8zu %8zu %12.0f\n", what, f.frames, f.meanBytes, f.medianBytes,
                f.maxBytes, f.bytesPerSecond);
  }
  std::printf("\n");
}

// ---------------------------------------------------------------------------------------
// The program on a pseudo-terminal: a child process plays on it (the real console, the
// real pace), this one is the terminal and drives it with keys at given real times.

struct ChildReport {
  double emulatedSeconds = 0;
  double realSeconds = 0;
  double cpuSeconds = 0;
  int status = -1;
  // A playback's: when the first frame after the player's first key reached the terminal
  // (steady nanoseconds; 0: none), and how often the host was asked for input in between.
  std::int64_t shownAfterKey = 0;
  std::uint64_t looksBeforeShown = 0;
};

// The real terminal host, timed: what a playback's jump costs from the key that asks for it
// to the frame that shows where it went.
class TimedHost final : public ForwardingHost {
 public:
  TimedHost(Host& host, ChildReport& report) : ForwardingHost(host), report_(report) {}

  bool present(const Screen& screen) override {
    const bool shown = ForwardingHost::present(screen);
    if (shown && keyCame_ && report_.shownAfterKey == 0) {
      report_.shownAfterKey = real_clock::steadyNanoseconds();
    }
    return shown;
  }
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override {
    if (keyCame_ && report_.shownAfterKey == 0) ++report_.looksBeforeShown;
    const std::size_t before = events.size();
    ForwardingHost::wait(nanoseconds, events);
    for (std::size_t n = before; n < events.size(); ++n) {
      keyCame_ = keyCame_ || events[n].kind == HostEvent::Kind::Key;
    }
  }

 private:
  ChildReport& report_;
  bool keyCame_ = false;
};

// What the child process runs on the pseudo-terminal: a game from the start (recorded into
// `recordTo` as --record does, when set), a playback of `playback`, or the floor.
struct OnTerminal {
  const char* recordTo = nullptr;
  const Recording* playback = nullptr;
  bool floor = false;
};

// CPU time a process has used so far, in seconds, read from the kernel's scheduler
// statistics (nanoseconds); nullopt where the system does not keep them.
std::optional<double> cpuSecondsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long nanoseconds = 0;
  if (!(in >> nanoseconds)) return std::nullopt;
  return static_cast<double>(nanoseconds) * 1e-9;
}

[[noreturn]] void playOnTerminal(int slave, int reportFd, const OnTerminal& what) {
  setsid();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(2);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDERR_FILENO);
  unsetenv("COLORTERM");
  setenv("TERM", "xterm-256color", 1);  // the meter is an xterm, whatever runs it
  ChildReport report;
  const Clock::time_point start = Clock::now();
  try {
    TerminalHost host;
    if (what.playback != nullptr) {
      TimedHost timed(host, report);
      Session session;
      session.playback = what.playback;
      report.status = playSession(timed, session).status;
    } else if (what.recordTo != nullptr) {
      Recorder recorder(thisProgramsHeader());
      RecordingFile file(what.recordTo, recorder.header());
      Session session;
      session.recorder = &recorder;
      session.atFrame = [&](Recorder& r, std::uint64_t steps) {
        file.atFrame(r, steps, host.nanosecondsAfterWait());
      };
      report.status = playSession(host, session).status;
      file.finish(recorder);
      if (const auto& ending = recorder.recording().ending) {
        report.emulatedSeconds = static_cast<double>(ending->emulatedNanoseconds) * 1e-9;
      }
    } else {
      HostConsole console(host);
      report.status = playGame(console).status;
      console.finish();
      report.emulatedSeconds = console.emulatedSeconds();
    }
  } catch (...) {
    report.status = 1;
  }
  report.realSeconds = secondsSince(start);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  report.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  const ssize_t written = write(reportFd, &report, sizeof report);
  _exit(written == static_cast<ssize_t>(sizeof report) ? 0 : 3);
}

struct Step {
  double at;          // real seconds after the start
  std::string bytes;  // typed at that time; "" (and no signal) marks a measuring point
  int signal = 0;     // sent to the program at that time
};

// The floor on the terminal instead of the game: floor_term redrawing 28 times a second.
[[noreturn]] void floorOnTerminal(int slave) {
  setsid();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(2);
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  execl(KORVALD_FLOOR_TERM, KORVALD_FLOOR_TERM, "28", static_cast<char*>(nullptr));
  _exit(127);
}

struct TerminalRun {
  ChildReport child;
  std::vector<std::size_t> bytesAtMarks;  // bytes the terminal had received at each mark
  std::vector<std::optional<double>> cpuAtMarks;
  std::vector<std::int64_t> typedAt;  // steady nanoseconds as each step's bytes were typed
};

// Runs the program on a new pseudo-terminal with `typedAhead` waiting as its first input
// (so that it never idles before it), takes the steps, and gives up at `endAt`.
// The floor reports nothing.
std::optional<TerminalRun> runOnTerminal(const std::string& typedAhead,
                                         const std::vector<Step>& steps, double endAt,
                                         const OnTerminal& what = {}) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return std::nullopt;
  const std::string slaveName = ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  // Kept open until the child has it: a terminal opened afresh loses what waits in it.
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) return std::nullopt;
  if (!typedAhead.empty()) {
    // Raw already, so the keys wait whole and are not echoed.
    termios raw{};
    if (tcgetattr(slave, &raw) != 0) return std::nullopt;
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    if (write(master, typedAhead.data(), typedAhead.size()) < 0) return std::nullopt;
  }
  int report[2];
  if (pipe(report) != 0) return std::nullopt;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(master);
    close(report[0]);
    if (what.floor) floorOnTerminal(slave);
    playOnTerminal(slave, report[1], what);
  }
  close(slave);
  close(report[1]);

  TerminalRun run;
  std::size_t received = 0;
  std::size_t next = 0;
  const Clock::time_point start = Clock::now();
  char buffer[65536];
  bool open = true;
  while (open) {
    const double now = secondsSince(start);
    while (next < steps.size() && steps[next].at <= now) {
      const Step& step = steps[next++];
      if (step.signal != 0) {
        kill(child, step.signal);
      } else if (step.bytes.empty()) {
        run.bytesAtMarks.push_back(received);
        run.cpuAtMarks.push_back(cpuSecondsOf(child));
      } else {
        run.typedAt.push_back(real_clock::steadyNanoseconds());
        if (write(master, step.bytes.data(), step.bytes.size()) < 0) open = false;
      }
    }
    if (now > endAt) break;  // it should have ended by now
    const double until = next < steps.size() ? steps[next].at : endAt;
    pollfd ready{master, POLLIN, 0};
    const int wait = static_cast<int>(std::max(0.0, until - now) * 1000) + 1;
    if (poll(&ready, 1, wait) > 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the child has closed the terminal
      received += static_cast<std::size_t>(got);
    }
  }
  kill(child, SIGKILL);  // in case it is still running; it has reported if it ended
  waitpid(child, nullptr, 0);
  const ssize_t got = read(report[0], &run.child, sizeof run.child);
  close(report[0]);
  close(master);
  if (!what.floor && got != static_cast<ssize_t>(sizeof run.child)) return std::nullopt;
  return run;
}

// CPU of one core over a run's two marks, as a share; nullopt when not known.
std::optional<double> cpuShare(const std::optional<TerminalRun>& run, double seconds) {
  if (!run || run->cpuAtMarks.size() < 2 || !run->cpuAtMarks[0] || !run->cpuAtMarks[1]) {
    return std::nullopt;
  }
  return (*run->cpuAtMarks[1] - *run->cpuAtMarks[0]) / seconds;
}

// A game with no keys beside the floor at 28 a second, in turns (five rounds), so that both
// see the same machine: the CPU of each and the median of the rounds' ratios. The goal is
// at most 1.8 times the floor.
void printFloorComparison() {
  constexpr double kSeconds = 10;
  constexpr int kRounds = 5;
  std::vector<double> game, floor, ratios;
  for (int round = 0; round < kRounds; ++round) {
    const auto played = cpuShare(
        runOnTerminal("c 2", {{5, ""}, {5 + kSeconds, ""}, {5.5 + kSeconds, "", SIGTERM}}, 25),
        kSeconds);
    const auto floored =
        cpuShare(runOnTerminal("", {{1, ""}, {1 + kSeconds, ""}, {1.5 + kSeconds, "", SIGTERM}}, 15,
                               {.floor = true}),
                 kSeconds);
    if (!played || !floored || *floored <= 0) {
      std::printf("a game beside floor_term 28: the run failed\n\n");
      return;
    }
    game.push_back(*played);
    floor.push_back(*floored);
    ratios.push_back(*played / *floored);
  }
  std::printf("A game with no keys beside floor_term 28, %d rounds of %.0f s in turns:\n", kRounds,
              kSeconds);
  std::printf("  game %.3f%%, floor %.3f%% (medians); ratio %.2f (rounds",
              100 * test_support::median(game), 100 * test_support::median(floor),
              test_support::median(ratios));
  for (const double ratio : ratios) std::printf(" %.2f", ratio);
  std::printf("; goal: at most 1.8)\n\n");
}

void printRun(const char* what, const std::optional<TerminalRun>& run, double seconds) {
  if (!run || run->bytesAtMarks.size() < 2) {
    std::printf("%-40s the run failed\n", what);
    return;
  }
  const double bytes = static_cast<double>(run->bytesAtMarks[1] - run->bytesAtMarks[0]);
  std::string cpu = "n/a";
  if (run->cpuAtMarks[0] && run->cpuAtMarks[1]) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f%%",
                  100 * (*run->cpuAtMarks[1] - *run->cpuAtMarks[0]) / seconds);
    cpu = text;
  }
  const ChildReport& c = run->child;
  std::printf("%-40s %9s %10.0f %10.3f %10.3f %+9.2f%% %6d\n", what, cpu.c_str(), bytes / seconds,
              c.realSeconds, c.emulatedSeconds,
              100 * (c.realSeconds - c.emulatedSeconds) / c.emulatedSeconds, c.status);
}

void printTerminalTable() {
  constexpr double kSeconds = 10;
  std::printf("On an 80x25 pseudo-terminal; CPU and bytes over %.0f s of each\n", kSeconds);
  std::printf("%-40s %9s %10s %10s %10s %10s %6s\n", "what", "CPU", "bytes/s", "real s",
              "emulated s", "real-emu", "exit");
  // Idle at the monitor-type prompt from the start; Ctrl+C ends the program.
  printRun("idle at the monitor-type prompt",
           runOnTerminal("", {{1, ""}, {1 + kSeconds, ""}, {1.5 + kSeconds, "\x03"}}, 20),
           kSeconds);
  // Idle at the game menu: colour, the title ended by the space bar typed ahead.
  printRun("idle at the game menu",
           runOnTerminal("c ", {{5, ""}, {5 + kSeconds, ""}, {5.5 + kSeconds, "4"}}, 25), kSeconds);
  // A new game from the menu (typed ahead too), no keys while it plays; SIGTERM ends it
  // in the middle of play, so the run never waits for a key.
  printRun("a game with no keys",
           runOnTerminal("c 2", {{5, ""}, {5 + kSeconds, ""}, {5.5 + kSeconds, "", SIGTERM}}, 25),
           kSeconds);
  // The same, recorded as --record does: the recording's cost is what this row adds.
  char recording[] = "/tmp/korvald-bench-XXXXXX";
  if (mkdtemp(recording) != nullptr) {
    const std::string file = std::string(recording) + "/game.kvr";
    printRun("a game with no keys, recorded",
             runOnTerminal("c 2", {{5, ""}, {5 + kSeconds, ""}, {5.5 + kSeconds, "", SIGTERM}}, 25,
                           {.recordTo = file.c_str()}),
             kSeconds);
    unlink(file.c_str());
    unlink((file + ".part").c_str());
    rmdir(recording);
  }
  std::printf(
      "(real-emu: real time less emulated time from the console's start to the end. Waiting\n"
      "for a key, the machine runs up to 0.25 s ahead between looks at the clock; a key or\n"
      "the end can come in such a stretch.)\n\n");
}

// How long the renderer takes for one frame of play (an enemy step, the status line).
void BM_RenderPlayFrames(benchmark::State& bench) {
  // Ten seconds of play with no keys, as the frames show it.
  FrameConsole console({}, 10);
  std::vector<Screen> screens;
  console.playScreens = &screens;
  console.run();
  std::size_t bytes = 0;
  std::size_t frames = 0;
  for (auto _ : bench) {
    Renderer renderer;
    renderer.frame(screens.front());
    for (const Screen& screen : screens) bytes += renderer.frame(screen).size();
    frames += screens.size();
  }
  bench.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  bench.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_RenderPlayFrames)->Unit(benchmark::kMillisecond);

// A ten-minute game recorded through the real console: moving and firing five times a
// second, then the quit question.
Recording tenMinuteGame() {
  // No display, and real time that passes only while the console waits.
  test_support::FakeHost host;
  auto at = [&](double seconds, std::string key) { host.key(seconds, std::move(key)); };
  at(1, "c");
  at(3.5, " ");
  at(5, "1");
  double t = 7;
  for (int i = 0; t < 600; ++i, t += 0.2) at(t, i % 7 < 3 ? "4" : i % 7 < 5 ? " " : "6");
  at(t + 1, "q");
  at(t + 2, "1");
  Recorder recorder(thisProgramsHeader());
  Session session;
  session.recorder = &recorder;
  playSession(host, session);
  return recorder.recording();
}

// --verify of a ten-minute game: the whole game played on the machine alone.
void BM_VerifyTenMinuteGame(benchmark::State& bench) {
  const Recording recording = tenMinuteGame();
  bool matches = true;
  for (auto _ : bench) matches = verify(recording).matches && matches;
  if (!matches) bench.SkipWithError("the recording does not verify");
  bench.counters["minutes played"] =
      static_cast<double>(recording.ending ? recording.ending->emulatedNanoseconds : 0) / 60e9;
  bench.counters["bytes"] = static_cast<double>(encode(recording).size());
}
BENCHMARK(BM_VerifyTenMinuteGame)->Unit(benchmark::kMillisecond);

// A playback's End at its first frame: the whole ten minutes played with no display, to the
// last screen (a jump shows its screen within a frame when this stays under 14 ms).
void BM_JumpToTheEndOfATenMinuteGame(benchmark::State& bench) {
  const Recording recording = tenMinuteGame();
  for (auto _ : bench) {
    test_support::FakeHost host(70);
    host.key(0.0, extendedKey(scan::kEnd));
    // Esc at the last screen, where End leaves the playback: a nanosecond on, which no
    // look of the jump reaches, since the host's time stands still while the jump runs.
    host.arrive(1, HostEvent::key("\x1b"));
    Session session;
    session.playback = &recording;
    benchmark::DoNotOptimize(playSession(host, session).status);
  }
}
BENCHMARK(BM_JumpToTheEndOfATenMinuteGame)->Unit(benchmark::kMillisecond);

// End typed in a playback of the ten-minute game on the pseudo-terminal, through the real
// host: from the key to the frame that shows the last screen, at the title (where the
// playback has nothing to show and looks at the clock seldom) and a second into play.
void printJumpTable() {
  constexpr int kRounds = 7;
  const Recording recording = tenMinuteGame();
  std::printf("End in a playback of a ten-minute game, on the pseudo-terminal, %d rounds\n",
              kRounds);
  std::printf("%-24s %12s %10s %10s %14s\n", "End typed", "median ms", "min ms", "max ms",
              "looks (median)");
  struct Where {
    const char* what;
    double at;  // real seconds into the playback
  };
  for (const Where where : {Where{"at the title", 2.0}, Where{"a second into play", 6.5}}) {
    std::vector<double> milliseconds, looks;
    for (int round = 0; round < kRounds; ++round) {
      const auto run = runOnTerminal("", {{where.at, "\x1b[F"}, {where.at + 1.5, "", SIGTERM}},
                                     where.at + 3, {.playback = &recording});
      if (!run || run->typedAt.empty() || run->child.shownAfterKey == 0) break;
      milliseconds.push_back(static_cast<double>(run->child.shownAfterKey - run->typedAt[0]) *
                             1e-6);
      looks.push_back(static_cast<double>(run->child.looksBeforeShown));
    }
    if (milliseconds.size() != kRounds) {
      std::printf("%-24s the run failed\n", where.what);
      continue;
    }
    std::printf(
        "%-24s %12.2f %10.2f %10.2f %14.0f\n", where.what, test_support::median(milliseconds),
        *std::min_element(milliseconds.begin(), milliseconds.end()),
        *std::max_element(milliseconds.begin(), milliseconds.end()), test_support::median(looks));
  }
  std::printf(
      "(looks: how often the console asked the terminal for input between the key and\n"
      "that frame; the goal for the jump is 14 ms)\n\n");
}

}  // namespace
}  // namespace korvald

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  korvald::printFrameTable();
  if (std::getenv("KORVALD_BENCH_JUMP_ONLY") != nullptr) {
    korvald::printJumpTable();
  } else if (std::getenv("KORVALD_BENCH_NO_TERMINAL") == nullptr) {
    korvald::printTerminalTable();
    korvald::printJumpTable();
    korvald::printFloorComparison();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

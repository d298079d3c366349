// Heap allocations per frame of play in the terminal, as the program plays a game by
// default: kept as it goes, in a games folder of the benchmark's own (a scratch folder).
// The whole run of the program on a TerminalHost on a pseudo-terminal of 80x25, at the
// period pace, its keys typed as a player would (the prompt, the title, a new game, then
// moves and shots). operator new is replaced by one that counts; the frames of play after
// the first seven seconds are counted for five, then the game ends as Ctrl+C ends it and
// must be kept. The goal is none; and the steady clock's reads per wake of the host, whose
// goal is one. Prints both; exits 1 above a goal or when no game was kept.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <variant>

#include "forwarding_host.h"
#include "platform/terminal/terminal_host.h"
#include "program/recording_file.h"
#include "program/run.h"
#include "program/session.h"
#include "recording/reading.h"
#include "scratch_folder.h"

namespace {
std::atomic<unsigned long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace korvald {
namespace {

// What the counting host found.
struct Counted {
  unsigned long allocations = 0;
  int frames = 0;
  std::uint64_t clockReads = 0;
  std::uint64_t wakes = 0;
};

// The terminal's host, with the allocations between the frames of play counted: from the
// frame kCountFrom seconds after it opened, for kCounted seconds; then the program is
// ended as by Ctrl+C.
class CountingHost final : public ForwardingHost {
 public:
  explicit CountingHost(Counted& counted) : ForwardingHost(host_), counted_(counted) {}

  bool present(const Screen& screen) override {
    const double now = seconds();
    if (now >= kCountFrom && !counting_ && !over_) {
      counting_ = true;
      from_ = allocations.load();
      readsFrom_ = host_.clockReads();
      wakes_ = 0;
    }
    if (counting_ && now >= kCountFrom + kCounted) {
      counted_.allocations = allocations.load() - from_;
      counted_.clockReads = host_.clockReads() - readsFrom_;
      counted_.wakes = wakes_;
      counting_ = false;
      over_ = true;
    }
    if (counting_) ++counted_.frames;
    return ForwardingHost::present(screen);
  }
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override {
    ++wakes_;
    ForwardingHost::wait(nanoseconds, events);
    if (over_ && !ended_) {
      ended_ = true;
      events.push_back(HostEvent::end(130));
    }
  }

  static constexpr double kCountFrom = 7.0;  // the game has begun by then
  static constexpr double kCounted = 5.0;

 private:
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  TerminalHost host_;
  Counted& counted_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool counting_ = false;
  bool over_ = false;
  bool ended_ = false;
  unsigned long from_ = 0;
  std::uint64_t readsFrom_ = 0;
  std::uint64_t wakes_ = 0;
};

// Types the keys at the master side and reads all that the game writes.
void player(int master, std::atomic<bool>& over) {
  struct Typed {
    double at;
    const char* keys;
  };
  // The prompt, the title, a new game from the menu, then moves and shots.
  const Typed script[] = {{0.5, "c"},  {1.0, " "},  {5.5, "2"}, {6.5, "6"}, {7.5, " "},
                          {8.0, "4"},  {8.5, "4"},  {9.0, " "}, {9.5, "6"}, {10.0, " "},
                          {10.5, "6"}, {11.0, "4"}, {11.5, " "}};
  const auto start = std::chrono::steady_clock::now();
  std::size_t next = 0;
  char buffer[65536];
  while (!over.load()) {
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (next < std::size(script) && now >= script[next].at) {
      [[maybe_unused]] const ssize_t written = ::write(master, script[next].keys, 1);
      ++next;
    }
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The one game kept in `folder`, and whether it verifies: "" when there is none.
std::string keptGame(const std::filesystem::path& folder, bool& verifies) {
  std::string name;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
    if (!name.empty()) return "";  // more than one
    name = entry.path().string();
  }
  Bytes bytes;
  std::string problem;
  if (name.empty() || !readWholeFile(name, bytes, problem)) return "";
  auto read = readRecording(name, std::move(bytes), kMostFileBytes);
  verifies = std::holds_alternative<Recording>(read) && verify(std::get<Recording>(read)).matches;
  return name;
}

int run() {
  const test_support::ScratchFolder data("korvald-frame-allocations");
  if (!data.made()) {
    std::perror("frame_allocations: a scratch folder");
    return 2;
  }
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("frame_allocations: openpty");
    return 2;
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  const int savedIn = ::dup(STDIN_FILENO);
  const int savedOut = ::dup(STDOUT_FILENO);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::setenv("TERM", "xterm-256color", 1);
  std::atomic<bool> over{false};
  std::thread typing(player, master, std::ref(over));
  Counted counted;
  RunPlace place;
  place.games = GamesFolder{data.path("games").string(), ""};
  const int status = runProgram(
      CommandLine{}, [&] { return std::make_unique<CountingHost>(counted); }, place);
  over.store(true);
  typing.join();
  ::dup2(savedIn, STDIN_FILENO);
  ::dup2(savedOut, STDOUT_FILENO);
  bool verifies = false;
  const std::string kept = keptGame(data.path("games"), verifies);
  std::printf(
      "%lu heap allocations in %d frames of play (%.1f s, keys typed, the game kept; "
      "goal: none)\n",
      counted.allocations, counted.frames, CountingHost::kCounted);
  std::printf("%llu clock reads in %llu wakes: %.2f a wake (goal: 1)\n",
              static_cast<unsigned long long>(counted.clockReads),
              static_cast<unsigned long long>(counted.wakes),
              counted.wakes != 0
                  ? static_cast<double>(counted.clockReads) / static_cast<double>(counted.wakes)
                  : 0.0);
  if (status != 130 || kept.empty() || !verifies) {
    std::printf("the game ended with %d and %s\n", status,
                kept.empty() ? "was not kept" : "its kept recording does not verify");
    return 1;
  }
  return counted.allocations == 0 && counted.frames > 0 && counted.clockReads <= counted.wakes ? 0
                                                                                               : 1;
}

}  // namespace
}  // namespace korvald

int main() {
  return korvald::run();
}

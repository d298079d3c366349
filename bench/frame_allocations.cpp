// Heap allocations per frame of play in the terminal: the game on a HostConsole and a
// TerminalHost on a pseudo-terminal of 80x25, at the period pace, its keys typed as a player
// would (the prompt, the title, a new game, then moves and shots). operator new is replaced
// by one that counts; the frames of play after the first second are counted. The goal is
// none; and the steady clock's reads per wake of the host, whose goal is one. Prints both;
// exits 1 above a goal.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "game/game.h"
#include "machine/host_console.h"
#include "platform/terminal/terminal_host.h"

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

struct Done {};

// The terminal's host, with the allocations between the frames of play counted: from the
// frame `countFrom` seconds after the game's keys began, for `seconds` seconds.
class CountingHost final : public Host {
 public:
  explicit CountingHost(TerminalHost& host) : host_(host) {}

  int framesPerSecond() const override { return host_.framesPerSecond(); }
  bool present(const Screen& screen) override {
    const double now = seconds();
    if (now >= kCountFrom && !counting_) {
      counting_ = true;
      from_ = allocations.load();
      readsFrom_ = host_.clockReads();
      wakesFrom_ = wakes_;
    }
    if (counting_) ++frames_;
    if (now >= kCountFrom + kCounted) {
      counted_ = allocations.load() - from_;
      reads_ = host_.clockReads() - readsFrom_;
      wakes_ -= wakesFrom_;
      throw Done{};
    }
    return host_.present(screen);
  }
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override {
    ++wakes_;
    host_.wait(nanoseconds, events);
  }
  bool keyPending() const override { return host_.keyPending(); }
  void soundTone(int frequency, int duration) override { host_.soundTone(frequency, duration); }
  std::int64_t monotonicNanoseconds() override { return host_.monotonicNanoseconds(); }
  std::int64_t nanosecondsAfterWait() override { return host_.nanosecondsAfterWait(); }
  double localSecondsSinceMidnight() override { return host_.localSecondsSinceMidnight(); }

  static constexpr double kCountFrom = 7.0;  // the game has begun by then
  static constexpr double kCounted = 5.0;
  unsigned long counted() const { return counted_; }
  int frames() const { return frames_ - 1; }
  std::uint64_t clockReads() const { return reads_; }
  std::uint64_t wakes() const { return wakes_; }

 private:
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  TerminalHost& host_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool counting_ = false;
  unsigned long from_ = 0;
  unsigned long counted_ = 0;
  int frames_ = 0;
  std::uint64_t readsFrom_ = 0;
  std::uint64_t reads_ = 0;
  std::uint64_t wakesFrom_ = 0;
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

int run() {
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
  unsigned long counted = 0;
  int frames = 0;
  std::uint64_t reads = 0;
  std::uint64_t wakes = 0;
  {
    TerminalHost terminal;
    CountingHost host(terminal);
    HostConsole console(host);
    Game game(console);
    try {
      game.startUp();
    } catch (const Done&) {
    }
    counted = host.counted();
    frames = host.frames();
    reads = host.clockReads();
    wakes = host.wakes();
    console.finish();
  }
  over.store(true);
  typing.join();
  ::dup2(savedIn, STDIN_FILENO);
  ::dup2(savedOut, STDOUT_FILENO);
  std::printf("%lu heap allocations in %d frames of play (%.1f s, keys typed; goal: none)\n",
              counted, frames, CountingHost::kCounted);
  std::printf("%llu clock reads in %llu wakes: %.2f a wake (goal: 1)\n",
              static_cast<unsigned long long>(reads), static_cast<unsigned long long>(wakes),
              wakes != 0 ? static_cast<double>(reads) / static_cast<double>(wakes) : 0.0);
  return counted == 0 && frames > 0 && reads <= wakes ? 0 : 1;
}

}  // namespace
}  // namespace korvald

int main() {
  return korvald::run();
}

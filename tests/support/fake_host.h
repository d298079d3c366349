#pragma once
// A host whose real time passes only while the console waits on it: events arrive at given
// real times (a suspension lets more real time pass with its event), and it counts what the
// console does with it. Its local clock reads `clockBase` at real time 0 and, unless told
// otherwise, runs with real time. Only the machine's host interface: the machine's tests
// use it as well as the game's and the program's.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "machine/host.h"

namespace korvald::test_support {

class FakeHost final : public Host {
 public:
  struct Timed {
    std::int64_t at = 0;  // nanoseconds of real time
    HostEvent event;
    std::int64_t away = 0;  // real time that passes with it (a suspension)
  };

  explicit FakeHost(int framesPerSecond = 60) : framesPerSecond_(framesPerSecond) {}

  std::deque<Timed> arriving;  // in the order of their times
  std::int64_t now = 0;        // real time, nanoseconds
  int presents = 0;            // presents that brought something new
  int waits = 0;
  std::vector<std::pair<int, int>> tones;  // frequency, duration
  std::vector<std::string> statuses;
  std::vector<std::pair<std::int64_t, std::int64_t>> positions;  // a playback's: at, length
  std::vector<std::string> statusesAtPositions;  // the status shown as each position came
  double clockBase = 45'000.0;                   // the local clock at real time 0: 12:30
  bool clockRuns = true;                         // false: the local clock stands at clockBase
  // Called as each wait ends (at `now`): a test's look at the world while the game goes on.
  std::function<void()> waited;

  // `event` arrives at `at` nanoseconds of real time, with `away` more passing with it.
  void arrive(std::int64_t at, HostEvent event, std::int64_t away = 0) {
    arriving.push_back({at, std::move(event), away});
  }
  // `text` is typed at `seconds` of real time.
  void key(double seconds, std::string text) {
    arrive(static_cast<std::int64_t>(seconds * 1e9), HostEvent::key(std::move(text)));
  }

  int framesPerSecond() const override { return framesPerSecond_; }
  bool present(const Screen& screen) override {
    if (screen.revision() == shown_) return false;
    shown_ = screen.revision();
    ++presents;
    return true;
  }
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override {
    ++waits;
    const std::int64_t until =
        nanoseconds < 0 ? std::numeric_limits<std::int64_t>::max() : now + nanoseconds;
    if (!arriving.empty() && arriving.front().at <= until) {
      now = std::max(now, arriving.front().at) + arriving.front().away;
      events.push_back(std::move(arriving.front().event));
      arriving.pop_front();
    } else if (nanoseconds >= 0) {
      now = until;
    }
    if (waited) waited();
  }
  void soundTone(int frequency, int duration) override { tones.emplace_back(frequency, duration); }
  std::int64_t monotonicNanoseconds() override { return now; }
  double localSecondsSinceMidnight() override {
    return clockBase + (clockRuns ? static_cast<double>(now) * 1e-9 : 0.0);
  }
  void showStatus(const std::string& text) override { statuses.push_back(text); }
  void showPosition(std::int64_t at, std::int64_t length) override {
    positions.emplace_back(at, length);
    statusesAtPositions.push_back(statuses.empty() ? "" : statuses.back());
  }

 private:
  int framesPerSecond_;
  std::uint64_t shown_ = ~std::uint64_t{0};
};

// A real game's keys: colour at 1 s, past the title at 3.5 s, Play at 5 s, then `moves` keys
// a quarter of a second apart from 6 s (left, fire, right, ...), and at `quitAt` seconds
// the quit question, answered DOS a second later.
inline void scriptMovesAndQuit(FakeHost& host, int moves, double quitAt) {
  host.key(1.0, "c");
  host.key(3.5, " ");
  host.key(5.0, "1");
  for (int i = 0; i < moves; ++i) {
    host.key(6.0 + 0.25 * i, i % 3 == 0 ? "4" : i % 3 == 1 ? " " : "6");
  }
  host.key(quitAt, "q");
  host.key(quitAt + 1.0, "1");
}

}  // namespace korvald::test_support

#pragma once
// The console for tests and benchmarks: scripted keys, an emulated clock that only adds
// up costs, a log of tones, a settable wall clock, and cell access for assertions.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "machine/emulated_console.h"

namespace korvald {

// Thrown by readKey() once the script is used up and the program has waited for a key
// for the idle limit, or whenever emulated time passes the time limit: a whole flow,
// start-up to the last scripted key, can run in a test and stop cleanly.
struct ScriptEnded {};

struct ToneRecord {
  std::int64_t start;  // emulated nanoseconds
  int frequency;
  int duration;  // ticks of 1/18.2 s
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

class MemoryConsole final : public EmulatedConsole {
 public:
  explicit MemoryConsole(MachineCosts costs = kPeriodMachine) : EmulatedConsole(costs) {}

  // Keys the program finds waiting whenever it asks, one per read, in this order.
  void typeKeys(std::initializer_list<std::string_view> keys);
  void typeKey(std::string key);
  // Each character of `text` as one key.
  void typeText(std::string_view text);
  // A key that reaches the type-ahead queue at the given emulated time (lost if the queue
  // is full then). Keys must be given in time order.
  void keyAt(double seconds, std::string key);
  // True when no scripted key is left to deliver.
  bool scriptUsedUp() const;

  // The stop rule: how long the program may wait for a key after the script is used up.
  void setIdleLimit(double seconds) { idleLimit_ = toNanoseconds(seconds); }
  // A hard stop for a program that never asks for a key.
  void setTimeLimit(double seconds) { timeLimit_ = toNanoseconds(seconds); }

  // The wall clock reads `seconds` now; if `running`, it moves on with emulated time.
  void setClock(double seconds, bool running = true);

  const std::vector<ToneRecord>& tones() const { return tones_; }

  const Cell& cell(int row, int column) const { return screen().cell(row, column); }
  // The glyphs of `length` cells from (row, column), as UTF-8.
  std::string text(int row, int column, int length) const;
  // A whole row as UTF-8.
  std::string rowText(int row) const { return text(row, 1, Screen::kColumns); }

 protected:
  void collectKeys() override;
  void timePassed() override;
  double localClockSeconds() override;
  void toneStarted(int frequency, int duration) override;

 private:
  struct TimedKey {
    std::int64_t at;
    std::string key;
  };
  static std::int64_t toNanoseconds(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e9 + 0.5);
  }

  std::deque<std::string> typed_;
  std::deque<TimedKey> timed_;
  std::vector<ToneRecord> tones_;
  std::int64_t lastDelivery_ = 0;
  std::int64_t idleLimit_ = 5'000'000'000;
  std::int64_t timeLimit_ = 3'600'000'000'000;
  double clockBase_ = 12 * 3600.0;
  std::int64_t clockSetAt_ = 0;
  bool clockRunning_ = true;
};

}  // namespace korvald

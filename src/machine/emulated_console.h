#pragma once
// The period machine behind every console: the screen model, the emulated clock and its
// costs, the random generator, the type-ahead queue and the tone timing. The two consoles
// derive from it and supply only what comes from outside the machine: the host console
// from a platform's Host, the memory console from a test's script.
#include <cstdint>

#include "machine/key_buffer.h"
#include "machine/machine_costs.h"
#include "machine/random_generator.h"
#include "machine/screen.h"
#include "machine/text_console.h"

namespace korvald {

class EmulatedConsole : public TextConsole {
 public:
  explicit EmulatedConsole(MachineCosts costs = kPeriodMachine) : costs_(costs) {
    repeated_.reserve(255);
  }

  void locate(float row, float column) override;
  void setColor(float foreground, float background) override;
  void setColor(float foreground) override;
  void printText(const std::string& text) override;
  void printTextInline(const std::string& text) override;
  void printNumber(float value) override;
  void clearScreen() override;
  void setTextWindow(float top, float bottom) override;
  std::string readKey() override;
  const std::string& repeatChar(float count, float code) override;
  const std::string& spaces(float count) override;
  void playTone(float frequency, float duration) override;
  float secondsSinceMidnight() override;
  void seedRandom(double seed) override;
  float randomFraction() override;
  [[noreturn]] void endProgram() override;
  void busyWait(float count) override;

  const Screen& screen() const { return screen_; }
  // Emulated time since the machine started.
  std::int64_t emulatedNanoseconds() const { return now_; }
  double emulatedSeconds() const { return static_cast<double>(now_) * 1e-9; }
  const MachineCosts& costs() const { return costs_; }
  // How many keys wait in the type-ahead queue.
  std::size_t queuedKeys() const { return keys_.size(); }
  // How many times the emulated clock has moved on (each is one timePassed()): the same
  // count at the same point of the same game on every host, where a recording places an
  // ending from outside.
  std::uint64_t steps() const { return steps_; }
  // How many key reads have been completed; collectKeys() of a read sees the reads before it.
  std::uint64_t keyReads() const { return keyReads_; }
  // The local clock as the game sees it: whole hundredths of a second since midnight (0 for
  // a clock that reads no number).
  static std::int64_t centisecondsOf(double seconds);

  // The length of a tone of `duration` ticks (1/18.2 s each): the one length of a tick, for
  // the hosts' speakers too.
  static std::int64_t toneNanoseconds(int duration);
  // Rounds a numeric argument to the nearest integer, ties to even; throws
  // IllegalFunctionCall for a value no integer argument can take.
  static int integerArgument(float value);

 protected:
  // Called at the start of every readKey(): move keys that have arrived into typeAhead().
  virtual void collectKeys() {}
  // Called whenever the emulated clock has moved on.
  virtual void timePassed() {}
  // Local clock time in seconds since midnight.
  virtual double localClockSeconds() = 0;
  // A tone starts now (its wait for an earlier tone is already over).
  virtual void toneStarted(int /*frequency*/, int /*duration*/) {}

  KeyBuffer& typeAhead() { return keys_; }
  Screen& mutableScreen() { return screen_; }
  void spend(std::int64_t nanoseconds);

 private:
  void print(const std::string& text, bool lineBreak);

  MachineCosts costs_;
  Screen screen_;
  RandomGenerator random_;
  KeyBuffer keys_;
  std::int64_t now_ = 0;
  std::int64_t toneEnds_ = 0;
  std::uint64_t steps_ = 0;
  std::uint64_t keyReads_ = 0;
  // What repeatChar() and spaces() hand out: room for the longest is kept from the start,
  // so that a frame of play allocates nothing.
  std::string repeated_;
};

}  // namespace korvald

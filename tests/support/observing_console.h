#pragma once
// A console that forwards every call to a MemoryConsole and lets a test (or the picture
// tool) look at the screen at the moment of each key read, where the game's loops stand
// still, or at each busy wait, in the middle of an animation.
#include <functional>
#include <string>

#include "game/game.h"
#include "machine/memory_console.h"

namespace korvald::test_support {

class ObservingConsole final : public TextConsole {
 public:
  explicit ObservingConsole(MemoryConsole& inner) : inner_(inner) {}

  // Called at each key read with the key it is about to return, which it may replace.
  std::function<void(std::string& key)> onRead;
  // Called before each busy wait.
  std::function<void(float count)> onWait;

  void locate(float row, float column) override { inner_.locate(row, column); }
  void setColor(float foreground, float background) override {
    inner_.setColor(foreground, background);
  }
  void setColor(float foreground) override { inner_.setColor(foreground); }
  void printText(const std::string& text) override { inner_.printText(text); }
  void printTextInline(const std::string& text) override { inner_.printTextInline(text); }
  void printNumber(float value) override { inner_.printNumber(value); }
  void clearScreen() override { inner_.clearScreen(); }
  void setTextWindow(float top, float bottom) override { inner_.setTextWindow(top, bottom); }
  std::string readKey() override {
    std::string key = inner_.readKey();
    if (onRead) onRead(key);
    return key;
  }
  const std::string& repeatChar(float count, float code) override {
    return inner_.repeatChar(count, code);
  }
  const std::string& spaces(float count) override { return inner_.spaces(count); }
  void playTone(float frequency, float duration) override { inner_.playTone(frequency, duration); }
  float secondsSinceMidnight() override { return inner_.secondsSinceMidnight(); }
  void seedRandom(double seed) override { inner_.seedRandom(seed); }
  float randomFraction() override { return inner_.randomFraction(); }
  [[noreturn]] void endProgram() override { inner_.endProgram(); }
  void busyWait(float count) override {
    if (onWait) onWait(count);
    inner_.busyWait(count);
  }

 private:
  MemoryConsole& inner_;
};

// A game on an observing console over a memory console of its own.
struct ObservedGame {
  explicit ObservedGame(MachineCosts costs = kPeriodMachine) : memory(costs) {}

  MemoryConsole memory;
  ObservingConsole console{memory};
  Game game{console};
};

}  // namespace korvald::test_support

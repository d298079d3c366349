/*
 * Feeds a program scripted keys and ends its run by throwing. Timed keys enter the type-ahead
 * queue once emulated time reaches them, while untimed ones wait in typed_. ScriptEnded comes from
 * collectKeys after an idle wait, or from timePassed beyond the time limit.
 */
#include "machine/memory_console.h"

#include "machine/cp437.h"

namespace korvald {

void MemoryConsole::typeKeys(std::initializer_list<std::string_view> keys) {
  for (const auto key : keys) typed_.emplace_back(key);
}

void MemoryConsole::typeKey(std::string key) {
  typed_.push_back(std::move(key));
}

void MemoryConsole::typeText(std::string_view text) {
  for (const char c : text) typed_.emplace_back(1, c);
}

void MemoryConsole::keyAt(double seconds, std::string key) {
  timed_.push_back({toNanoseconds(seconds), std::move(key)});
}

bool MemoryConsole::scriptUsedUp() const {
  return typed_.empty() && timed_.empty() && queuedKeys() == 0;
}

void MemoryConsole::collectKeys() {
  const std::int64_t now = emulatedNanoseconds();
  // Only the front is tested, so a key given out of time order would hold back earlier ones behind
  // it.
  while (!timed_.empty() && timed_.front().at <= now) {
    typeAhead().push(std::move(timed_.front().key));
    timed_.pop_front();
  }
  // Typed keys go in singly and only into an empty queue, so they never overflow it.
  if (typeAhead().empty() && !typed_.empty()) {
    typeAhead().push(std::move(typed_.front()));
    typed_.pop_front();
  }
  if (!typeAhead().empty()) {
    // A waiting key restarts the idle count: with the default limit, one last seen at 2 s lets the
    // script end from 7 s.
    lastDelivery_ = now;
  } else if (typed_.empty() && timed_.empty() && now - lastDelivery_ >= idleLimit_) {
    throw ScriptEnded{};
  }
}

void MemoryConsole::timePassed() {
  if (emulatedNanoseconds() > timeLimit_) throw ScriptEnded{};
}

void MemoryConsole::setClock(double seconds, bool running) {
  clockBase_ = seconds;
  clockSetAt_ = emulatedNanoseconds();
  clockRunning_ = running;
}

double MemoryConsole::localClockSeconds() {
  if (!clockRunning_) return clockBase_;
  return clockBase_ + static_cast<double>(emulatedNanoseconds() - clockSetAt_) * 1e-9;
}

void MemoryConsole::toneStarted(int frequency, int duration) {
  tones_.push_back({emulatedNanoseconds(), frequency, duration});
}

std::string MemoryConsole::text(int row, int column, int length) const {
  std::string codes;
  for (int c = column; c < column + length && c <= Screen::kColumns; ++c) {
    codes.push_back(static_cast<char>(cell(row, c).code));
  }
  return cp437::toUtf8(codes);
}

}  // namespace korvald

/*
 * Runs the game's console calls on an emulated machine whose clock moves only when a call spends
 * time. Float arguments are rounded to integers and refused if out of range, then passed to the
 * screen model, key queue, tone timing or random generator. Nearly all calls go through spend(),
 * which advances the shared clock and then calls the timePassed() hook, where a derived console
 * can show a frame, take input or throw to end the program. So whether a call spends before or
 * after its effect decides what that hook sees.
 */
#include "machine/emulated_console.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "machine/decimal.h"

namespace korvald {
namespace {

// The decimal digits of a whole number as large as a float may be, exactly as printf's
// "%.0f" writes them ("inf" and "nan" too). Beyond 64 bits, the float's bits times a power
// of two, worked out in base 10^9.
std::string wholeDigits(double magnitude) {
  // NaN fails this comparison too, so it reaches the test below instead of an undefined cast.
  if (magnitude < 1e18) return decimal(static_cast<long long>(magnitude));
  if (std::isnan(magnitude)) return "nan";
  if (std::isinf(magnitude)) return "inf";
  int exponent = 0;
  // frexp gives a fraction from 0.5 up to 1; scaled by 2^53 it is a whole number with nothing
  // lost, and the magnitude equals bits times 2^exponent once 53 is taken off.
  auto bits = static_cast<std::uint64_t>(std::ldexp(std::frexp(magnitude, &exponent), 53));
  exponent -= 53;
  for (; exponent < 0; ++exponent) bits >>= 1;  // a whole number: only zeros go
  constexpr std::uint32_t kBase = 1'000'000'000;
  std::array<std::uint32_t, 6> limbs{};  // 54 digits, least significant first; FLT_MAX has 39
  limbs[0] = static_cast<std::uint32_t>(bits % kBase);
  limbs[1] = static_cast<std::uint32_t>(bits / kBase % kBase);
  limbs[2] = static_cast<std::uint32_t>(bits / kBase / kBase);
  // Each pass doubles the whole number. A limb is below 10^9, so its double plus carry stays below
  // 2 * 10^9 and the carry is 0 or 1.
  for (; exponent > 0; --exponent) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t doubled = std::uint64_t{limb} * 2 + carry;
      limb = static_cast<std::uint32_t>(doubled % kBase);
      carry = static_cast<std::uint32_t>(doubled / kBase);
    }
  }
  // Only the top limb goes without leading zeros: limbs {5, 12} must read 12000000005, not 125.
  std::size_t top = limbs.size() - 1;
  while (top > 0 && limbs[top] == 0) --top;
  std::string text = decimal(limbs[top]);
  while (top-- > 0) text += decimal(limbs[top], 9);
  return text;
}

}  // namespace

int EmulatedConsole::integerArgument(float value) {
  // The limit is the largest float below 2^31; the next one up would overflow the cast to int.
  if (!std::isfinite(value) || std::fabs(value) > 2147483520.0f) throw IllegalFunctionCall();
  return static_cast<int>(std::nearbyint(value));
}

std::int64_t EmulatedConsole::toneNanoseconds(int duration) {
  // Multiplied before dividing, in 64 bits, so the fraction is cut only once: 1 tick gives
  // 54945054 ns.
  return std::int64_t{duration} * 10'000'000'000 / 182;
}

void EmulatedConsole::spend(std::int64_t nanoseconds) {
  // playTone() relies on this: its wait is negative once the earlier tone is over.
  if (nanoseconds <= 0) return;
  now_ += nanoseconds;
  ++steps_;
  timePassed();
}

void EmulatedConsole::locate(float row, float column) {
  spend(costs_.perCall);
  screen_.locate(integerArgument(row), integerArgument(column));
}

void EmulatedConsole::setColor(float foreground, float background) {
  spend(costs_.perCall);
  screen_.setColor(integerArgument(foreground), integerArgument(background));
}

void EmulatedConsole::setColor(float foreground) {
  spend(costs_.perCall);
  screen_.setColor(integerArgument(foreground));
}

void EmulatedConsole::print(const std::string& text, bool lineBreak) {
  // Printed first because the cost depends on the cells it reports, so a frame shown during
  // spend() already has the text.
  const int cells = screen_.print(text, lineBreak);
  spend(costs_.perCall + costs_.perCell * cells);
}

void EmulatedConsole::printText(const std::string& text) {
  print(text, true);
}

void EmulatedConsole::printTextInline(const std::string& text) {
  print(text, false);
}

void EmulatedConsole::printNumber(float value) {
  const double whole = std::nearbyint(static_cast<double>(value));
  // A -0 prints as 0, as printf's "%.0f" of its magnitude does. The status line's numbers
  // fit the strings' own room: no allocation in a frame.
  std::string text = wholeDigits(std::fabs(whole));
  // The sign's place is always filled: 3 gives " 3 ", -3 gives "-3 ", and -0.4 rounds to -0, which
  // is not below zero, and gives " 0 ".
  text.insert(text.begin(), whole < 0 ? '-' : ' ');
  text.push_back(' ');
  print(text, true);
}

void EmulatedConsole::clearScreen() {
  spend(costs_.perCall);
  screen_.clear();
}

void EmulatedConsole::setTextWindow(float top, float bottom) {
  spend(costs_.perCall);
  screen_.setTextWindow(integerArgument(top), integerArgument(bottom));
}

std::string EmulatedConsole::readKey() {
  spend(costs_.perCall);
  // Must come before the count goes up, since collectKeys() uses keyReads() as the number of
  // earlier reads.
  collectKeys();
  ++keyReads_;
  return keys_.pop();
}

const std::string& EmulatedConsole::repeatChar(float count, float code) {
  spend(costs_.perCall);
  const int n = integerArgument(count);
  const int c = integerArgument(code);
  if (n < 0 || n > 255 || c < 0 || c > 255) throw IllegalFunctionCall();
  // The one buffer is overwritten by the next repeatChar() or spaces(), so a caller needing both
  // results must copy the first.
  repeated_.assign(static_cast<std::size_t>(n), static_cast<char>(c));
  return repeated_;
}

const std::string& EmulatedConsole::spaces(float count) {
  return repeatChar(count, ' ');
}

void EmulatedConsole::playTone(float frequency, float duration) {
  spend(costs_.perCall);
  const int hertz = integerArgument(frequency);
  const int ticks = integerArgument(duration);
  if (hertz < 37 || hertz > 32767 || ticks < 0 || ticks > 65535) throw IllegalFunctionCall();
  spend(toneEnds_ - now_);  // a tone still sounding is heard to its end first
  // The call returns while the tone sounds; only a following tone waits for this end.
  toneEnds_ = now_ + toneNanoseconds(ticks);
  toneStarted(hertz, ticks);
}

std::int64_t EmulatedConsole::centisecondsOf(double seconds) {
  // An infinite or NaN clock makes fmod return NaN, which the next line turns into 0.
  const double hundredths = std::floor(std::fmod(seconds, 86400.0) * 100.0);
  return std::isfinite(hundredths) ? static_cast<std::int64_t>(hundredths) : 0;
}

float EmulatedConsole::secondsSinceMidnight() {
  spend(costs_.perCall);
  const double seconds = std::fmod(localClockSeconds(), 86400.0);
  return static_cast<float>(std::floor(seconds * 100.0) / 100.0);
}

void EmulatedConsole::seedRandom(double seed) {
  spend(costs_.perCall);
  random_.seed(seed);
}

float EmulatedConsole::randomFraction() {
  spend(costs_.perCall);
  return random_.next();
}

void EmulatedConsole::endProgram() {
  throw ProgramExit{0};
}

void EmulatedConsole::busyWait(float count) {
  const int counts = integerArgument(count);
  spend(costs_.perCall + costs_.perCount * (counts > 0 ? counts : 0));
}

}  // namespace korvald

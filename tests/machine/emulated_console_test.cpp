/*
 * Pins down the arithmetic of the emulated machine through a MemoryConsole: how float arguments
 * become integers, how numbers print, which arguments are refused, and what calls cost in emulated
 * time. The time tests add up nanoseconds exactly, so an extra console call in one of them shifts
 * the totals after it. Tones and the clock build on that same emulated time, which moves on
 * through console calls and not through the host's clock.
 */
#include "machine/emulated_console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "machine/memory_console.h"

namespace korvald {
namespace {

// Nanoseconds per printed cell, per call and per busyWait count, in that order, as the sums in the
// cost test show.
constexpr MachineCosts kCosts{1000, 10, 3};

TEST(EmulatedConsole, ArgumentsRoundToNearestTiesToEven) {
  struct Case {
    float value;
    int expected;
  };
  const Case cases[] = {{2.5f, 2}, {3.5f, 4},  {-2.5f, -2}, {0.5f, 0},
                        {1.5f, 2}, {2.49f, 2}, {2.51f, 3},  {70.0f, 70}};
  for (const auto& c : cases)
    EXPECT_EQ(EmulatedConsole::integerArgument(c.value), c.expected) << c.value;
  // The same rounding has to apply inside the calls: 2.5 gives row 2 but 3.5 gives column 4.
  MemoryConsole console;
  console.locate(2.5f, 3.5f);
  EXPECT_EQ(console.screen().row(), 2);
  EXPECT_EQ(console.screen().column(), 4);
  console.setColor(14.5f, 4.5f);
  EXPECT_EQ(console.screen().foreground(), 14);
  EXPECT_EQ(console.screen().background(), 4);
}

TEST(EmulatedConsole, PrintNumberFormat) {
  struct Case {
    float value;
    const char* text;
  };
  // A number prints with a minus or a space in front and a space behind. The large values go past
  // 32 and 64 bits, so printing through an integer type would fail here.
  const Case cases[] = {{0, " 0 "},
                        {-3, "-3 "},
                        {10, " 10 "},
                        {1234567, " 1234567 "},
                        {-1, "-1 "},
                        {2.5f, " 2 "},
                        {-2.5f, "-2 "},
                        {-0.4f, " 0 "},  // rounds to -0, which prints as 0
                        {-0.0f, " 0 "},
                        {4e9f, " 4000000000 "},
                        {-0x1p70f, "-1180591620717411303424 "},
                        // Beyond what 64 bits hold, worked out digit by digit.
                        {1e18f, " 999999984306749440 "},
                        {1.5e25f, " 14999999919496041674571776 "},
                        {3.4028235e38f, " 340282346638528859811704183484516925440 "},
                        {-std::numeric_limits<float>::infinity(), "-inf "},
                        {std::numeric_limits<float>::quiet_NaN(), " nan "}};
  for (const auto& c : cases) {
    MemoryConsole console;
    console.setTextWindow(1, 25);
    console.locate(10, 5);
    console.printNumber(c.value);
    const std::string text = c.text;
    // One cell more than the text is read, to show that nothing follows the closing space. The
    // longest text has 41 characters and ends in column 45, so no case wraps.
    EXPECT_EQ(console.text(10, 5, static_cast<int>(text.size()) + 1), text + " ") << c.value;
    EXPECT_EQ(console.screen().row(), 11);  // the closing line break
    EXPECT_EQ(console.screen().column(), 1);
  }
}

// The number moves as a whole and is not split: the eight cells left on row 22 stay blank.
TEST(EmulatedConsole, ANumberTooWideForItsPlaceMovesToTheNextRow) {
  MemoryConsole console;
  console.locate(22, 73);
  console.printNumber(1234567);  // 9 characters from column 73 would pass column 80
  EXPECT_EQ(console.text(23, 1, 9), " 1234567 ");
  EXPECT_EQ(console.text(22, 73, 8), "        ");
}

TEST(EmulatedConsole, OutOfRangeArgumentsEndWithIllegalFunctionCall) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*call)(MemoryConsole&);
  };
  const Case cases[] = {
      {"row 0", [](MemoryConsole& c) { c.locate(0, 1); }},
      {"row 25 is fine but 26 is not", [](MemoryConsole& c) { c.locate(26, 1); }},
      {"column 81", [](MemoryConsole& c) { c.locate(1, 81); }},
      {"column 80.6 rounds to 81", [](MemoryConsole& c) { c.locate(1, 80.6f); }},
      {"foreground 32", [](MemoryConsole& c) { c.setColor(32, 0); }},
      {"foreground only 32", [](MemoryConsole& c) { c.setColor(32); }},
      {"background 16", [](MemoryConsole& c) { c.setColor(0, 16); }},
      {"window 0..24", [](MemoryConsole& c) { c.setTextWindow(0, 24); }},
      {"repeat 256", [](MemoryConsole& c) { c.repeatChar(256, 65); }},
      {"repeat code 256", [](MemoryConsole& c) { c.repeatChar(1, 256); }},
      {"spaces -1", [](MemoryConsole& c) { c.spaces(-1); }},
      {"tone 0 Hz", [](MemoryConsole& c) { c.playTone(0, 2); }},
      {"not a number", [](MemoryConsole& c) { c.locate(std::nanf(""), 1); }},
  };
  for (const auto& c : cases) {
    // A fresh console for each case, so that no earlier call can influence the next.
    MemoryConsole console;
    try {
      c.call(console);
      // Reached only if the call returned; an exception of another type is not caught here and
      // fails the test.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const IllegalFunctionCall& error) {
      EXPECT_STREQ(error.what(), "Illegal function call") << c.what;
    }
  }
  MemoryConsole console;
  // The accepted neighbours of the refused values, so a limit drawn too tight fails as well.
  EXPECT_NO_THROW(console.locate(25, 80));
  EXPECT_NO_THROW(console.locate(1, 80.5f));  // ties go to the even 80
  EXPECT_NO_THROW(console.setColor(31, 15));
  EXPECT_EQ(console.repeatChar(3, 219), "\xDB\xDB\xDB");
  EXPECT_EQ(console.spaces(0), "");
}

TEST(EmulatedConsole, EveryCallCostsItsFixedShareOfEmulatedTime) {
  MemoryConsole console(kCosts);
  console.locate(1, 1);
  EXPECT_EQ(console.emulatedNanoseconds(), 10);
  console.printText("abc");  // one call and three cells
  EXPECT_EQ(console.emulatedNanoseconds(), 10 + 10 + 3000);
  console.busyWait(150);
  EXPECT_EQ(console.emulatedNanoseconds(), 3020 + 10 + 450);
  // The negative count adds nothing beyond the call's 10 ns. Clearing the screen and reading an
  // empty key queue also cost 10 each, which makes the 30 below.
  console.busyWait(-5);  // an empty loop that never turns
  console.clearScreen();
  console.readKey();
  EXPECT_EQ(console.emulatedNanoseconds(), 3480 + 30);
}

TEST(EmulatedConsole, AToneWaitsForTheOneStillSounding) {
  MemoryConsole console(kCosts);
  const std::int64_t twoTicks = EmulatedConsole::toneNanoseconds(2);
  // The exact quotient is 109,890,109.89 ns, so the fraction is dropped and not rounded up.
  EXPECT_EQ(twoTicks, 109'890'109);  // 2 / 18.2 s
  console.playTone(100, 2);
  console.playTone(440, 1);
  console.busyWait(1);
  ASSERT_EQ(console.tones().size(), 2u);
  EXPECT_EQ(console.tones()[0], (ToneRecord{10, 100, 2}));
  // The second call is made at 20 ns, while the first tone sounds until 10 + twoTicks, so it
  // starts there; its own 10 ns pass within that wait.
  EXPECT_EQ(console.tones()[1], (ToneRecord{10 + twoTicks, 440, 1}));
  // The first tone returned at once; the second waited for the first to end.
  const std::int64_t afterSecond = 10 + twoTicks;
  EXPECT_EQ(console.emulatedNanoseconds(), afterSecond + 10 + 3);
  // Once a tone is over, the next one starts without a wait.
  console.busyWait(100'000'000);
  // The wait took 300 ms and the one-tick tone lasts about 55 ms, so the next start adds just the
  // 10 ns of its own call.
  const std::int64_t quiet = console.emulatedNanoseconds();
  console.playTone(100, 2);
  EXPECT_EQ(console.tones()[2].start, quiet + 10);
}

TEST(EmulatedConsole, SecondsSinceMidnightToTheHundredth) {
  MemoryConsole console(kCosts);
  // Hundredths are cut off, not rounded: .4567 gives .45, and 86399.999 must not become 86400,
  // which is past the day's last second.
  console.setClock(3723.4567, false);
  EXPECT_FLOAT_EQ(console.secondsSinceMidnight(), 3723.45f);
  console.setClock(86399.999, false);
  EXPECT_FLOAT_EQ(console.secondsSinceMidnight(), 86399.99f);
  console.setClock(100.0, true);
  // At 3 ns a count this is one second. The float nearest to a third of a billion lies slightly
  // above it, so the cut to hundredths gives 101.00 and not 100.99.
  console.busyWait(1'000'000'000.0f / 3);  // one emulated second passes
  EXPECT_FLOAT_EQ(console.secondsSinceMidnight(), 101.0f);
}

TEST(EmulatedConsole, SeedAndFractionUseTheMachinesGenerator) {
  MemoryConsole console;
  // Without a seed the sequence starts at a fixed value, so the first fraction is known.
  EXPECT_NEAR(console.randomFraction(), 0.7055475, 5e-8);
  MemoryConsole seeded;
  seeded.seedRandom(1.0);
  RandomGenerator reference;
  reference.seed(1.0);
  EXPECT_EQ(seeded.randomFraction(), reference.next());
}

TEST(EmulatedConsole, EndProgramThrowsExitStatusZero) {
  MemoryConsole console;
  try {
    console.endProgram();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
    // Leaves before the failure below, which is meant for an endProgram that comes back.
    return;
  }
  ADD_FAILURE() << "endProgram returned";
}

}  // namespace
}  // namespace korvald

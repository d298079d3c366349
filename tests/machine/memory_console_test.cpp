/*
 * Scripted keys go in, emulated time moves on as the program reads and waits, and the tests read
 * back the keys, the cells or the exception that ends the run. Typed keys are there at once, while
 * timed ones need emulated time to pass first. The last test covers the CP437 conversion that the
 * cell tests rely on.
 */
#include "machine/memory_console.h"

#include <gtest/gtest.h>

#include "machine/cp437.h"

namespace korvald {
namespace {

constexpr MachineCosts kCosts{1000, 10, 1};

TEST(MemoryConsole, TypedKeysComeOnePerReadThenNothing) {
  MemoryConsole console;
  // The explicit length matters: as a plain C string, "\0H" would end at its first byte and be
  // empty.
  console.typeKeys({"a", std::string("\0H", 2)});
  console.typeText("Q ");
  EXPECT_EQ(console.readKey(), "a");
  EXPECT_EQ(console.readKey(), std::string("\0H", 2));
  EXPECT_EQ(console.readKey(), "Q");
  EXPECT_EQ(console.readKey(), " ");
  EXPECT_TRUE(console.scriptUsedUp());
  EXPECT_EQ(console.readKey(), "");
}

TEST(MemoryConsole, TimedKeysArriveInTheTypeAheadQueueWhichHolds15) {
  MemoryConsole console(kCosts);
  for (int n = 0; n < 40; ++n)
    console.keyAt(0.001, std::string(1, static_cast<char>('A' + n % 26)));
  // Due long after the burst, so it finds the queue drained and must not be lost with the
  // overflow.
  console.keyAt(0.5, "z");
  EXPECT_EQ(console.readKey(), "");  // nothing has arrived yet
  console.busyWait(1'000'000);       // 1 ms
  std::string read;
  for (std::string key = console.readKey(); !key.empty(); key = console.readKey()) read += key;
  EXPECT_EQ(read, "ABCDEFGHIJKLMNO");  // the other 25 were lost
  console.busyWait(500'000'000);
  EXPECT_EQ(console.readKey(), "z");
}

TEST(MemoryConsole, StopsOnceTheScriptIsUsedUpAndTheProgramWaitedLongEnough) {
  MemoryConsole console(kCosts);
  console.setIdleLimit(0.001);
  console.typeKey("x");
  EXPECT_EQ(console.readKey(), "x");
  int emptyReads = 0;
  try {
    // The exception is the way out: 980 turns come to 999'600 ns, just short of the limit, and the
    // 981st passes it.
    for (;;) {
      EXPECT_EQ(console.readKey(), "");
      ++emptyReads;
      console.busyWait(1000);
    }
  } catch (const ScriptEnded&) {
  }
  // 1 ms of waiting at 1020 ns a turn (a read and a wait of 1000 counts): 981 turns.
  EXPECT_EQ(emptyReads, 981);
}

TEST(MemoryConsole, TimeLimitStopsAProgramThatNeverReadsAKey) {
  MemoryConsole console(kCosts);
  console.setTimeLimit(1.0);
  EXPECT_THROW(for (;;) console.busyWait(1'000'000), ScriptEnded);
  EXPECT_GT(console.emulatedSeconds(), 1.0);
  EXPECT_LT(console.emulatedSeconds(), 1.01);
}

TEST(MemoryConsole, ReadsCellsBackAsUnicode) {
  MemoryConsole console;
  console.setColor(14, 4);
  console.locate(4, 20);
  console.printText(cp437::fromUtf8(" ┌──┐ ║▒█"));
  EXPECT_EQ(console.text(4, 20, 9), " ┌──┐ ║▒█");
  // The text opens with a blank in column 20, so the corner glyph is in column 21.
  EXPECT_EQ(console.cell(4, 21).code, 218);
  EXPECT_EQ(console.cell(4, 21).foreground, 14);
  EXPECT_EQ(console.cell(4, 21).background, 4);
  EXPECT_EQ(console.rowText(4).size(), 80u + 2 * 7);  // 7 three-byte glyphs among 80 cells
}

TEST(Cp437, RoundTripsEveryCodeButNul) {
  for (int code = 1; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(one)), one) << code;
  }
  // NUL is left out of the loop because it shows as a blank, which converts back to 32.
  EXPECT_EQ(cp437::toUtf8(std::string(1, '\0')), " ");
  EXPECT_EQ(cp437::fromUtf8("€"), "?");
  EXPECT_EQ(cp437::fromUtf8("\xE2\x95"), "?");  // a cut-off sequence
}

}  // namespace
}  // namespace korvald

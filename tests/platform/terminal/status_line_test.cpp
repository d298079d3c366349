// The status's bytes: the title pushed, set and popped, and the row below the picture
// written and cleared.
#include "platform/terminal/status_line.h"

#include <gtest/gtest.h>

namespace korvald {
namespace {

// One StatusLine is driven through a run of calls and the exact bytes of each are compared, so
// order matters: the object remembers the title, whether the old one is pushed and whether a row
// holds text. The push comes before the first title and again on reentering, the pop when the
// title is emptied or the terminal is left.
constexpr const char* kPush = "\x1b[22;0t";
constexpr const char* kPop = "\x1b[23;0t";

TEST(StatusLine, OnAnExactFitOnlyTheTitleWhichComesBackAsItWas) {
  StatusLine status;
  EXPECT_EQ(status.show("x2", {}), std::string(kPush) + "\x1b]2;x2\x1b\\");
  EXPECT_EQ(status.show("x2", {}), "") << "nothing new";
  EXPECT_EQ(status.show("paused", {}), "\x1b]2;paused\x1b\\") << "pushed once";
  EXPECT_FALSE(status.onRow());
  EXPECT_EQ(status.leaving(), kPop);
  EXPECT_EQ(status.reentering(), std::string(kPush) + "\x1b]2;paused\x1b\\");
  EXPECT_EQ(status.show("", {}), kPop);
  EXPECT_EQ(status.leaving(), "") << "the old title is back already";
}

TEST(StatusLine, WithARowToSpareItIsWrittenThereAndClearedWhenItGoes) {
  StatusLine status;
  // Row 28, column 3, 80 wide: the erase is sent from column 1, then the text starts at column 3.
  const StatusLine::Row row{28, 3, 80};
  EXPECT_EQ(status.show("A new\x1b[2Jbest", row),
            std::string(kPush) + "\x1b]2;A new[2Jbest\x1b\\" +
                "\x1b[0m\x1b[28;1H\x1b[2K\x1b[28;3HA new[2Jbest")
      << "its control bytes left out";
  EXPECT_TRUE(status.onRow());
  EXPECT_EQ(status.redraw({29, 1, 80}), "\x1b[0m\x1b[29;1H\x1b[2K\x1b[29;1HA new[2Jbest");
  EXPECT_EQ(status.show("", {29, 1, 80}), std::string(kPop) + "\x1b[0m\x1b[29;1H\x1b[2K");
  EXPECT_FALSE(status.onRow());
  EXPECT_EQ(status.redraw(row), "");
  // Cut to the picture's width.
  EXPECT_EQ(status.show("abcdef", {26, 1, 4}).substr(std::string(kPush).size() + 12),
            "\x1b[0m\x1b[26;1H\x1b[2K\x1b[26;1Habcd");
}

}  // namespace
}  // namespace korvald

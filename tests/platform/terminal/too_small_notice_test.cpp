// The notice a terminal too small for the game shows in its place.
#include "platform/terminal/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvald {
namespace {

// The notice's lines are checked for exact text in a roomy window, for count and width down to
// 0x0, and for which sentences survive as rows run out. Joining the lines with one blank undoes
// the wrapping, so text broken at blanks compares equal to the whole. Sizes are passed rows first
// but printed columns first: (24, 80) reads 80x24.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(TooSmallNotice, NamesBothSizesAndTheWayOut) {
  const auto lines = tooSmallNotice(24, 80);
  EXPECT_EQ(lines, (std::vector<std::string>{"Need 80x25.", "Ctrl+C quits.",
                                             "This window is 80x24. Enlarge it to play Korvald."}));
}

TEST(TooSmallNotice, FitsAnyWindowItIsShownIn) {
  struct Size {
    int rows;
    int columns;
  };
  for (const Size size : {Size{24, 80}, Size{25, 40}, Size{10, 20}, Size{3, 20}, Size{3, 12},
                          Size{2, 5}, Size{1, 1}, Size{0, 0}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const auto lines = tooSmallNotice(size.rows, size.columns);
    ASSERT_FALSE(lines.empty());
    // A 0x0 window is held to the limits of 1x1, since the notice must never be empty.
    EXPECT_LE(static_cast<int>(lines.size()), std::max(size.rows, 1));
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), std::max(size.columns, 1)) << line;
    }
  }
  // Wrapped at blanks, nothing lost while the rows suffice.
  EXPECT_EQ(joined(tooSmallNotice(10, 20)),
            "Need 80x25. Ctrl+C quits. This window is 20x10. Enlarge it to play Korvald.");
}

TEST(TooSmallNotice, ATinyWindowStillSaysTheSizeNeededAndTheWayOut) {
  struct Case {
    int rows;
    int columns;
    std::vector<std::string> lines;
  };
  // With 3 rows of 20 the third line is exactly 20 characters and the sentence about enlarging is
  // dropped; with 2 rows of 13 the second line is exactly 13.
  const Case cases[] = {
      {3, 20, {"Need 80x25.", "Ctrl+C quits.", "This window is 20x3."}},
      {2, 13, {"Need 80x25.", "Ctrl+C quits."}},
      {1, 11, {"Need 80x25."}},
      {1, 1, {"N"}},  // all that fits, and the first letter of what matters most
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tooSmallNotice(c.rows, c.columns), c.lines) << c.columns << "x" << c.rows;
  }
}

}  // namespace
}  // namespace korvald

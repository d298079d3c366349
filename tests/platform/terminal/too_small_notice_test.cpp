// The notice a terminal too small for the game shows in its place.
#include "platform/terminal/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvald {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(TooSmallNotice, NamesBothSizesAndTheWayOut) {
  const auto lines = tooSmallNotice(24, 80);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Korvald needs a terminal of at least 80x25; this one is 80x24.",
                       "Enlarge the window to play, or press Ctrl+C to quit."}));
}

TEST(TooSmallNotice, FitsAnyWindowItIsShownIn) {
  struct Size {
    int rows;
    int columns;
  };
  for (const Size size : {Size{24, 80}, Size{25, 40}, Size{10, 20}, Size{3, 12}, Size{2, 5},
                          Size{1, 1}, Size{0, 0}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const auto lines = tooSmallNotice(size.rows, size.columns);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(static_cast<int>(lines.size()), std::max(size.rows, 1));
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), std::max(size.columns, 1)) << line;
    }
  }
  // Wrapped at blanks, nothing lost while the rows suffice.
  EXPECT_EQ(joined(tooSmallNotice(10, 20)),
            "Korvald needs a terminal of at least 80x25; this one is 20x10. Enlarge the window "
            "to play, or press Ctrl+C to quit.");
}

}  // namespace
}  // namespace korvald

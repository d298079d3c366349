#include "machine/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace korvald {
namespace {

// The names of kept games and the times in their table are written this way in place of
// printf: the same text as "%0*lld" for every case that matters.
TEST(Decimal, WritesWhatPrintfWrites) {
  const struct {
    long long value;
    int width;
  } cases[] = {{0, 1},         {7, 2},          {42, 2}, {123, 2},  {5, 4},
               {2026, 4},      {-5, 3},         {-5, 1}, {-123, 2}, {LLONG_MAX, 1},
               {LLONG_MIN, 1}, {LLONG_MIN, 25}, {9, 0},  {100, 20}, {-1, 20}};
  for (const auto& c : cases) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%0*lld", c.width, c.value);
    EXPECT_EQ(decimal(c.value, c.width), expected) << c.value << " width " << c.width;
  }
}

}  // namespace
}  // namespace korvald

#pragma once
// The median of a benchmark's runs (the upper one of an even count); -1 for none.
#include <algorithm>
#include <vector>

namespace korvald::test_support {

inline double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace korvald::test_support

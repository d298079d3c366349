#pragma once
// The notice a terminal too small for the 80x25 screen shows in its place.
#include <string>
#include <vector>

namespace korvald {

// The lines of the notice for a terminal of `rows` by `columns`, each at most as wide as
// the terminal and no more of them than it has rows.
std::vector<std::string> tooSmallNotice(int rows, int columns);

}  // namespace korvald

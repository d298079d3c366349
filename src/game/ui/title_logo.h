#pragma once
// The game's name in large letters for the title screen (UTF-8 here; CP437 on screen).
#include <array>
#include <string_view>

namespace korvald {

// Six rows of 53 cells at rows 10-15 from column 14; the blanks cut a black panel into
// the light-blue field, the letters stay light blue.
inline constexpr std::array<std::string_view, 6> kTitleLogo{
    "  ██┐ ██┐ ████┐ █████┐ ██┐ ██┐ ████┐ ██┐    █████┐   ",
    "  ██│██┌┘██┌─██┐██┌─██┐██│ ██│██┌─██┐██│    ██┌─██┐  ",
    "  ████┌┘ ██│ ██│█████┌┘██│ ██│██████│██│    ██│ ██│  ",
    "  ██┌██┐ ██│ ██│██┌─██┐└████┌┘██┌─██│██│    ██│ ██│  ",
    "  ██│└██┐└████┌┘██│ ██│ └██┌┘ ██│ ██│██████┐█████┌┘  ",
    "  └─┘ └─┘ └───┘ └─┘ └─┘  └─┘  └─┘ └─┘└─────┘└────┘   ",
};

}  // namespace korvald

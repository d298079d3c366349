#pragma once
// Which host the program plays on. The terminal, unless the window is asked for (--window)
// or standard input or output is no terminal: then a desktop launcher started the program,
// and the window is the only place it can be seen.
#include <string>
#include <string_view>

namespace korvald {

struct HostChoice {
  bool window = false;      // play in the window
  bool noTerminal = false;  // standard input or output is not a terminal
};

// Looks at standard input and output; `windowAsked` is --window.
HostChoice chooseHost(bool windowAsked);

// Why the program cannot play at all when it has no terminal and the window cannot open
// for `windowReason` ("cannot open a window: there is no display").
std::string noTerminalAndNoWindow(std::string_view windowReason);

}  // namespace korvald

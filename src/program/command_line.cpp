#include "program/command_line.h"

#include <cstdio>

#ifndef KORVALD_VERSION
#error "the build defines KORVALD_VERSION from the project's version"
#endif

namespace korvald {
namespace {

using Action = CommandLine::Action;

struct Option {
  std::string_view name;
  std::string_view alias;  // "" for none
  std::string_view help;
  void (*apply)(CommandLine& line);
  bool window = false;  // an option of the window, known only to a build that has one
};

// Of the options that replace playing, the first one given counts.
void ask(CommandLine& line, Action action) {
  if (line.action == Action::kPlay) line.action = action;
}

// Every option the program knows; --help lists them in this order.
constexpr Option kOptions[] = {
    {"--help", "-h", "print this summary and exit",
     [](CommandLine& line) { ask(line, Action::kShowHelp); }},
    {"--version", "-V", "print the version and exit",
     [](CommandLine& line) { ask(line, Action::kShowVersion); }},
    {"--window", "", "play in a window with the VGA picture and the speaker's tone",
     [](CommandLine& line) { line.window = true; }, true},
    {"--mute", "", "keep the window's speaker silent", [](CommandLine& line) { line.mute = true; },
     true},
};

bool known(const Option& option, Features features) {
  return !option.window || features.window;
}

const Option* findOption(std::string_view argument, Features features) {
  for (const Option& option : kOptions) {
    if (!known(option, features)) continue;
    if (argument == option.name || (!option.alias.empty() && argument == option.alias)) {
      return &option;
    }
  }
  return nullptr;
}

// The argument as it can be shown on a terminal: control and non-ASCII bytes as \xNN, so a
// stray escape sequence on the command line cannot reach the terminal, and long ones cut.
std::string printable(std::string_view argument) {
  constexpr std::size_t kLongest = 40;
  std::string out;
  for (std::size_t i = 0; i < argument.size() && i < kLongest; ++i) {
    const auto byte = static_cast<unsigned char>(argument[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  if (argument.size() > kLongest) out += "...";
  return out;
}

std::string usageLine(Features features) {
  std::string line = "usage: korvald";
  for (const Option& option : kOptions) {
    if (known(option, features)) line += " [" + std::string(option.name) + "]";
  }
  return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments, Features features) {
  CommandLine line;
  for (const std::string_view argument : arguments) {
    const Option* option = findOption(argument, features);
    if (option == nullptr) {
      const bool looksLikeOption = !argument.empty() && argument.front() == '-';
      return {Action::kRefuse,
              std::string(looksLikeOption ? "unknown option '" : "unexpected argument '") +
                  printable(argument) + "'"};
    }
    option->apply(line);
  }
  return line;
}

std::string versionText() {
  return "korvald " KORVALD_VERSION;
}

std::string helpText(Features features) {
  std::string text = usageLine(features) +
                     "\n"
                     "\n"
                     "An arcade shooter for an 80x25 text screen in sixteen colours, played in\n"
                     "a terminal of at least 80 columns by 25 rows.\n"
                     "\n"
                     "Options:\n";
  for (const Option& option : kOptions) {
    if (!known(option, features)) continue;
    char row[128];
    const std::string names = option.alias.empty()
                                  ? "    " + std::string(option.name)
                                  : std::string(option.alias) + ", " + std::string(option.name);
    std::snprintf(row, sizeof row, "  %-14s %.*s\n", names.c_str(),
                  static_cast<int>(option.help.size()), option.help.data());
    text += row;
  }
  text +=
      "\n"
      "Keys:\n"
      "  C, M           at the first prompt: colour or monochrome monitor\n"
      "  space          at the title: go on to the game menu\n"
      "  1 to 5         in the menu: play, restart, instructions, quit, configure\n"
      "  4, 6           in a game: move the ship left, right (arrow keys do nothing)\n"
      "  space          in a game: fire the laser (each space typed ahead fires once)\n"
      "  P              pause; any key goes on\n"
      "  Q              ask to quit: 1 ends the program, 2 the menu, 3 plays on\n"
      "  Ctrl+C         end the program at once\n"
      "  Ctrl+Z         suspend it, as any full-screen program\n"
      "\n"
      "Colour comes in 24 bits when COLORTERM is truecolor or 24bit. A locale whose\n"
      "character set is not UTF-8 gets 7-bit line drawing.\n"
      "\n"
      "Exit status:\n"
      "  0      the game ended by itself (quit from the menu or the quit question)\n"
      "  1      no terminal, or one that cannot show the game, or standard output\n"
      "         took no text\n"
      "  2      a command line it does not understand\n"
      "  5      \"Illegal function call\"\n"
      "  70     an internal error\n"
      "  130    Ctrl+C\n"
      "  128+n  signal n (143 for SIGTERM, 129 for SIGHUP)\n";
  return text;
}

std::string refusalText(const CommandLine& line, Features features) {
  return "korvald: " + line.problem + "; " + usageLine(features);
}

}  // namespace korvald

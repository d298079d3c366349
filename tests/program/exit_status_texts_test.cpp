// The help, the manual page and the README each list the exit statuses; all three must list
// exactly the ones machine/exit_status.h and program/exit_status.h name, read from the
// headers' own text so that a status added there and forgotten in a text fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "program/command_line.h"
#include "program/exit_status.h"
#include "program/game_store.h"

#ifndef KORVALD_SOURCE_DIR
#error "the build defines KORVALD_SOURCE_DIR: the folder of the sources"
#endif

namespace korvald {
namespace {

std::string readSource(const std::string& name) {
  std::ifstream in(std::string(KORVALD_SOURCE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The part of `text` from the line that starts with `heading` to the next line that starts
// with `next` (or the end).
std::string section(const std::string& text, const std::string& heading, const std::string& next) {
  const std::size_t start = text.find("\n" + heading);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("\n" + next, start + 1 + heading.size());
  return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// Whether `text` names `name` whole, with no character of a name (`inName`) either side:
// "--replay" in "[--replay FILE]" but not in "--replay-last".
bool namesWhole(const std::string& text, const std::string& name, bool (*inName)(char)) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t after = at + name.size();
    if ((at == 0 || !inName(text[at - 1])) && (after == text.size() || !inName(text[after]))) {
      return true;
    }
  }
  return false;
}

std::string withoutSpaces(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '"'; });
  return text;
}

// Each status as the texts write it: "130", or "128+n" for the base of the signals.
std::set<std::string> statusesOfTheHeader() {
  const std::string header =
      readSource("src/machine/exit_status.h") + readSource("src/program/exit_status.h");
  std::map<std::string, int> named;
  const std::string_view declaration = "inline constexpr int ";
  for (std::size_t at = header.find(declaration); at != std::string::npos;
       at = header.find(declaration, at + 1)) {
    const std::size_t name = at + declaration.size();
    const std::size_t equals = header.find(" = ", name);
    if (equals == std::string::npos) break;
    named[header.substr(name, equals - name)] = std::stoi(header.substr(equals + 3));
  }
  // The reading of the header agrees with what the compiler made of it.
  const std::map<std::string, int> compiled = {
      {"kSuccess", exit_status::kSuccess},
      {"kNoHost", exit_status::kNoHost},
      {"kUsage", exit_status::kUsage},
      {"kRecordingDiffers", exit_status::kRecordingDiffers},
      {"kUnreadableRecording", exit_status::kUnreadableRecording},
      {"kNotARecording", exit_status::kNotARecording},
      {"kDamagedRecording", exit_status::kDamagedRecording},
      {"kForeignRecording", exit_status::kForeignRecording},
      {"kNoKeptGame", exit_status::kNoKeptGame},
      {"kIllegalFunctionCall", exit_status::kIllegalFunctionCall},
      {"kInternalError", exit_status::kInternalError},
      {"kCtrlBreak", exit_status::kCtrlBreak},
      {"kSignalBase", exit_status::kSignalBase},
  };
  for (const auto& [name, value] : compiled) EXPECT_EQ(named[name], value) << name;
  std::set<std::string> statuses;
  for (const auto& [name, value] : named) {
    statuses.insert(std::to_string(value) + (name == "kSignalBase" ? "+n" : ""));
  }
  return statuses;
}

std::set<std::string> statusesOfTheHelp(Features features) {
  const std::string help = helpText(features);
  const std::size_t start = help.find("\nExit status:\n");
  EXPECT_NE(start, std::string::npos);
  std::istringstream lines(help.substr(start == std::string::npos ? help.size() : start));
  std::set<std::string> statuses;
  for (std::string line; std::getline(lines, line);) {
    // "  130    Ctrl+C": a status at the third column; a line of its text goes on further in.
    if (line.size() < 3 || !line.starts_with("  ") ||
        !std::isdigit(static_cast<unsigned char>(line[2])))
      continue;
    statuses.insert(line.substr(2, line.find(' ', 2) - 2));
  }
  return statuses;
}

// The tag of each .TP entry in the manual page's EXIT STATUS section.
std::set<std::string> statusesOfTheManualPage() {
  std::istringstream lines(section(readSource("data/korvald.6.in"), ".SH \"EXIT STATUS\"", ".SH "));
  std::set<std::string> statuses;
  bool tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (tagNext && (line.starts_with(".B ") || line.starts_with(".BI "))) {
      statuses.insert(withoutSpaces(line.substr(line.find(' '))));
    }
    tagNext = line == ".TP";
  }
  return statuses;
}

// The first column of the README's table under "## Exit status".
std::set<std::string> statusesOfTheReadme() {
  std::istringstream lines(section(readSource("README.md"), "## Exit status", "## "));
  std::set<std::string> statuses;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("|")) continue;
    const std::string status = withoutSpaces(line.substr(1, line.find('|', 1) - 1));
    if (status != "Status" && status.find("---") == std::string::npos) statuses.insert(status);
  }
  return statuses;
}

TEST(ExitStatusTexts, TheHelpTheManualPageAndTheReadmeListEveryStatusAndNoOther) {
  const std::set<std::string> statuses = statusesOfTheHeader();
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statusesOfTheHelp(Features{false}), statuses) << "the help";
  EXPECT_EQ(statusesOfTheHelp(Features{true}), statuses) << "the help of a window build";
  EXPECT_EQ(statusesOfTheManualPage(), statuses) << "data/korvald.6.in";
  EXPECT_EQ(statusesOfTheReadme(), statuses) << "README.md";
}

// What each text says of status 0: a closed window ends the program with it too (where the
// help is of a build with no window, it says nothing of one).
TEST(ExitStatusTexts, StatusZeroIncludesAClosedWindow) {
  const auto helpsZero = [](Features features) {
    const std::string help = helpText(features);
    const std::size_t start = help.find("\n  0 ");
    // The entry goes on over the lines that start further in than its status.
    std::size_t end = help.find('\n', start + 1);
    while (end != std::string::npos && help.compare(end + 1, 9, "         ") == 0) {
      end = help.find('\n', end + 1);
    }
    return start == std::string::npos ? "" : help.substr(start, end - start);
  };
  EXPECT_NE(helpsZero(Features{true}).find("window was closed"), std::string::npos)
      << helpsZero(Features{true});
  EXPECT_EQ(helpsZero(Features{false}).find("window"), std::string::npos)
      << helpsZero(Features{false});
  const std::string page = section(readSource("data/korvald.6.in"), ".SH \"EXIT STATUS\"", ".SH ");
  const std::string pageZero = section(page, ".B 0\n", ".TP");
  EXPECT_NE(pageZero.find("window was closed"), std::string::npos) << pageZero;
  const std::string readme = section(readSource("README.md"), "## Exit status", "## ");
  const std::string readmeZero = section(readme, "| 0 |", "|");
  EXPECT_NE(readmeZero.find("window was closed"), std::string::npos) << readmeZero;
}

// Every variable of the environment that the program reads (each std::getenv("NAME") in
// src/) is under the manual page's ENVIRONMENT, and the folder of the kept games under FILES.
TEST(ExitStatusTexts, TheManualPageNamesEveryVariableTheProgramReadsAndTheGamesFolder) {
  const std::string page = readSource("data/korvald.6.in");
  const std::string environment = section(page, ".SH ENVIRONMENT", ".SH ");
  ASSERT_FALSE(environment.empty());
  std::set<std::string> variables;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KORVALD_SOURCE_DIR) + "/src")) {
    if (!entry.is_regular_file()) continue;
    const std::string code =
        readSource(entry.path().lexically_relative(KORVALD_SOURCE_DIR).string());
    const std::string_view call = "getenv(\"";
    for (std::size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
      const std::size_t name = at + call.size();
      variables.insert(code.substr(name, code.find('"', name) - name));
    }
  }
  EXPECT_TRUE(variables.contains("XDG_DATA_HOME")) << "the sources' reading found too little";
  // Named whole: DISPLAY in its own right, not only inside WAYLAND_DISPLAY.
  const auto inName = [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) || c == '_';
  };
  for (const std::string& variable : variables) {
    EXPECT_TRUE(namesWhole(environment, variable, inName)) << variable;
  }
  // The folder the store uses, as a reader of the page knows it.
  std::string folder = gamesFolderOf("/data", nullptr).path;
  folder.replace(0, 5, "$XDG_DATA_HOME");
  EXPECT_NE(section(page, ".SH FILES", ".SH ").find(".I " + folder), std::string::npos) << folder;
}

// Each option of the help's list as the usage writes it, "--games" or "--replay FILE". The
// list is made from the parser's own table, so it is every option the parser takes.
std::vector<std::string> optionsOfTheHelp(Features features) {
  const std::string help = helpText(features);
  const std::size_t start = help.find("\nOptions:\n");
  EXPECT_NE(start, std::string::npos);
  std::istringstream lines(help.substr(start == std::string::npos ? help.size() : start + 10));
  std::vector<std::string> options;
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    const std::size_t name = line.find("--");
    if (name == std::string::npos) continue;
    // The name and its value end at the gap before the description.
    options.push_back(line.substr(name, line.find("  ", name) - name));
  }
  EXPECT_GE(options.size(), 7u) << "the help's options were not found";
  return options;
}

// The manual page's synopsis names every option the help of a window build lists.
TEST(ExitStatusTexts, TheManualPagesSynopsisNamesEveryOptionOfTheHelp) {
  const std::string synopsis =
      section(readSource("data/korvald.6.in"), ".SH SYNOPSIS", ".SH DESCRIPTION");
  ASSERT_FALSE(synopsis.empty());
  for (const std::string& option : optionsOfTheHelp(Features{true})) {
    // The page writes each hyphen of an option as a minus sign: --no-keep as \-\-no\-keep.
    std::string written;
    for (const char c : option.substr(0, option.find(' '))) {
      written += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    EXPECT_NE(synopsis.find(written), std::string::npos) << option;
  }
}

// The usage lines, the help's and the one a refused command line gets, name every option the
// parser takes, each with its value.
TEST(ExitStatusTexts, TheUsageLinesNameEveryOptionTheParserTakes) {
  for (const Features features : {Features{false}, Features{true}}) {
    SCOPED_TRACE(features.window ? "with the window" : "without the window");
    const std::string help = helpText(features);
    const std::string helpsUsage = help.substr(0, help.find("\n\n"));
    const std::vector<std::string_view> bogus = {"--bogus"};
    const std::string refusal = refusalText(parseCommandLine(bogus, features), features);
    const auto inName = [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    };
    for (const std::string& option : optionsOfTheHelp(features)) {
      // The help's list and the parser agree: each option in it is one the parser knows.
      std::vector<std::string_view> arguments = {option};
      if (const std::size_t space = option.find(' '); space != std::string::npos) {
        arguments = {std::string_view(option).substr(0, space),
                     std::string_view(option).substr(space + 1)};
      }
      EXPECT_FALSE(parseCommandLine(arguments, features).problem.starts_with("unknown")) << option;
      EXPECT_TRUE(namesWhole(helpsUsage, option, inName)) << option << " in\n" << helpsUsage;
      EXPECT_TRUE(namesWhole(refusal, option, inName)) << option << " in\n" << refusal;
    }
  }
}

}  // namespace
}  // namespace korvald

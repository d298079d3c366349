// The help, the manual page and the README each list the exit statuses; all three must list
// exactly the ones machine/exit_status.h names, read from the header's own text so that a
// status added there and forgotten in a text fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "machine/exit_status.h"
#include "program/command_line.h"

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

std::string withoutSpaces(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '"'; });
  return text;
}

// Each status as the texts write it: "130", or "128+n" for the base of the signals.
std::set<std::string> statusesOfTheHeader() {
  const std::string header = readSource("src/machine/exit_status.h");
  const std::regex constant(R"(inline constexpr int (k\w+) = (\d+);)");
  std::map<std::string, int> named;
  for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it) {
    named[(*it)[1]] = std::stoi((*it)[2]);
  }
  // The reading of the header agrees with what the compiler made of it.
  const std::map<std::string, int> compiled = {
      {"kSuccess", exit_status::kSuccess},
      {"kNoHost", exit_status::kNoHost},
      {"kUsage", exit_status::kUsage},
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
  const std::regex row(R"(  (\d+(\+n)?) .*)");
  std::set<std::string> statuses;
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, match, row)) statuses.insert(match[1]);
  }
  return statuses;
}

// The tag of each .TP entry in the manual page's EXIT STATUS section.
std::set<std::string> statusesOfTheManualPage() {
  std::istringstream lines(section(readSource("data/korvald.6.in"), ".SH \"EXIT STATUS\"", ".SH "));
  const std::regex tag(R"(\.BI? (.*))");
  std::set<std::string> statuses;
  std::smatch match;
  bool tagNext = false;
  for (std::string line; std::getline(lines, line);) {
    if (tagNext && std::regex_match(line, match, tag)) statuses.insert(withoutSpaces(match[1]));
    tagNext = line == ".TP";
  }
  return statuses;
}

// The first column of the README's table under "## Exit status".
std::set<std::string> statusesOfTheReadme() {
  std::istringstream lines(section(readSource("README.md"), "## Exit status", "## "));
  const std::regex row(R"(\| *([^|]*[^| ]) *\|.*)");
  std::set<std::string> statuses;
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_match(line, match, row)) continue;
    const std::string status = withoutSpaces(match[1]);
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

}  // namespace
}  // namespace korvald

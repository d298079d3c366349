/*
 * Feeds argument lists straight to parseCommandLine and checks the result, then checks the two
 * texts a user may be shown, the help and the refusal. The parsed line carries an action, the
 * reason for a refusal and the options' values, and refusalText builds its sentence from that same
 * result. Both the parsing and the texts depend on the Features passed in, so some tests run with
 * the window and some without. The layout tests read the help line by line instead of comparing it
 * whole, so they hold for options added later.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korvald {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, EachArgumentListGetsItsAction) {
  // The arguments come without the program's name: the empty list is a plain start of the game. In
  // the table, problem is empty except where the action is kRefuse.
  struct Case {
    std::vector<std::string_view> arguments;
    Action action;
    std::string problem;
  };
  // 51 characters, of which the refusal quotes the first 40, the hyphen and 39 x's, before "...".
  // The table holds only a view of this string, so it has to outlive the cases.
  const std::string longOption = "-" + std::string(50, 'x');
  // An option with a file takes the argument after it, and an empty one counts as missing. A byte
  // that can't be printed is quoted as four visible characters, a backslash, x and two hex digits.
  const Case cases[] = {
      {{}, Action::kPlay, ""},
      {{"--help"}, Action::kShowHelp, ""},
      {{"-h"}, Action::kShowHelp, ""},
      {{"--version"}, Action::kShowVersion, ""},
      {{"-V"}, Action::kShowVersion, ""},
      {{"--version", "--help"}, Action::kShowVersion, ""},  // the first one counts
      {{"--help", "--version"}, Action::kShowHelp, ""},
      {{"--help", "--help"}, Action::kShowHelp, ""},
      {{"--window"}, Action::kRefuse, "unknown option '--window'"},
      {{"-v"}, Action::kRefuse, "unknown option '-v'"},
      {{"--HELP"}, Action::kRefuse, "unknown option '--HELP'"},
      {{"--help=yes"}, Action::kRefuse, "unknown option '--help=yes'"},
      {{"-"}, Action::kRefuse, "unknown option '-'"},
      {{"--"}, Action::kRefuse, "unknown option '--'"},
      {{""}, Action::kRefuse, "unexpected argument ''"},
      {{"play"}, Action::kRefuse, "unexpected argument 'play'"},
      // Checked before anything is acted on: help after all is no help.
      {{"--help", "--bogus"}, Action::kRefuse, "unknown option '--bogus'"},
      {{"--bogus", "--help"}, Action::kRefuse, "unknown option '--bogus'"},
      // What reaches the terminal can neither move its cursor nor run on for ever.
      {{"\x1b[2J\x9b"}, Action::kRefuse, "unexpected argument '\\x1B[2J\\x9B'"},
      {{longOption}, Action::kRefuse, "unknown option '-" + std::string(39, 'x') + "...'"},
      // The recording options: a file each, and only in combinations that mean something.
      {{"--record", "f"}, Action::kPlay, ""},
      {{"--replay", "f"}, Action::kPlay, ""},
      {{"--replay", "f", "--verify"}, Action::kPlay, ""},
      {{"--verify", "--replay", "f"}, Action::kPlay, ""},
      {{"--replay", "f", "--record", "g"}, Action::kPlay, ""},
      {{"--record"}, Action::kRefuse, "--record needs a file name"},
      {{"--record", ""}, Action::kRefuse, "--record needs a file name"},
      {{"--replay", ""}, Action::kRefuse, "--replay needs a file name"},
      {{"--verify"}, Action::kRefuse, "--verify needs --replay FILE"},
      {{"--verbose"}, Action::kRefuse, "--verbose needs --games"},
      {{"--verify", "--replay", "f", "--record", "x"},
       Action::kRefuse,
       "--verify shows nothing to record; leave out --record"},
      {{"--record", "x", "--replay", "x"},
       Action::kRefuse,
       "--record and --replay name the same file"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The brackets tell an empty argument, shown as " []", from no argument at all, which shows
    // nothing.
    for (const std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    SCOPED_TRACE(shown);
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
  }
}

TEST(CommandLine, TheRecordingOptionsKeepTheirFileNames) {
  // Two different names, so that a parser which swapped the files would fail.
  const std::vector<std::string_view> arguments = {"--replay", "old.kvr", "--record", "new.kvr"};
  const CommandLine line = parseCommandLine(arguments);
  EXPECT_EQ(line.replay, "old.kvr");
  EXPECT_EQ(line.record, "new.kvr");
  EXPECT_FALSE(line.verify);
  const std::vector<std::string_view> checked = {"--replay", "old.kvr", "--verify"};
  EXPECT_TRUE(parseCommandLine(checked).verify);
  // --verbose comes before the --games it needs: the pair is judged once the whole list is read,
  // not at each option.
  const std::vector<std::string_view> listed = {"--verbose", "--games"};
  EXPECT_TRUE(parseCommandLine(listed).verbose);
  EXPECT_TRUE(parseCommandLine(listed).listGames);
}

TEST(CommandLine, AWindowBuildKnowsWindowAndMuteAndListsThem) {
  constexpr Features kWindow{true};
  const std::vector<std::string_view> both = {"--mute", "--window"};
  const CommandLine line = parseCommandLine(both, kWindow);
  EXPECT_EQ(line.action, Action::kPlay);
  EXPECT_TRUE(line.window);
  EXPECT_TRUE(line.mute);
  const std::vector<std::string_view> none;
  EXPECT_FALSE(parseCommandLine(none, kWindow).window);
  const std::string help = helpText(kWindow);
  // rfind from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(help.rfind("usage: korvald [--help] [--version] [--window] [--mute]\n", 0), 0u);
  // The line break and indent tie the match to the entry in the list; the usage line above already
  // holds "[--window]".
  EXPECT_NE(help.find("\n      --window "), std::string::npos);
  EXPECT_NE(help.find("\n      --mute "), std::string::npos);
  EXPECT_EQ(helpText().find("--window"), std::string::npos) << "no window, no option for it";
}

TEST(CommandLine, TheRefusalIsOneLineWithTheUsage) {
  const std::vector<std::string_view> arguments = {"--bogus"};
  // Compared whole, so an option added to the usage has to be added here too.
  const std::string text = refusalText(parseCommandLine(arguments));
  EXPECT_EQ(text,
            "korvald: unknown option '--bogus'; usage: korvald [--help] [--version] "
            "[--record FILE] [--replay FILE] [--verify] [--no-keep] [--games] [--verbose] "
            "[--replay-last] "
            "[--replay-best] [--replay-rank N]");
}

TEST(CommandLine, TheHelpNamesEveryOptionKeyAndExitStatus) {
  const std::string help = helpText();
  EXPECT_EQ(help.rfind("usage: korvald [--help] [--version]\n", 0), 0u);
  for (const char* text :
       {"-h, --help", "-V, --version", "80x25", "  4, 6 ", "  P ", "  Q ", "Ctrl+C", "COLORTERM",
        "  0 ", "  1 ", "  2 ", "  5 ", "  70 ", "  130 ", "  128+n "}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // --replay's own line names every key that steers a playback, not only the first few.
  const std::size_t replay = help.find("\n      --replay FILE ");
  // Must stop the test here: npos + 1 wraps to 0, and the substr below would then cut out the
  // help's first line.
  ASSERT_NE(replay, std::string::npos);
  // Leaves out the line breaks at both ends: with them at 100 and 180 it takes 79 characters, 101
  // to 179.
  const std::string replayLine = help.substr(replay + 1, help.find('\n', replay + 1) - replay - 1);
  for (const char* key : {"space", "+", "-,", "arrows", "Home", "End", "T,", "q"}) {
    EXPECT_NE(replayLine.find(key), std::string::npos) << key << " in " << replayLine;
  }
  EXPECT_EQ(help.back(), '\n');
}

// A terminal of 80 columns wraps a line of 80 characters or more.
TEST(CommandLine, EveryLineOfTheHelpFitsIn80Columns) {
  for (const Features features : {Features{false}, Features{true}}) {
    SCOPED_TRACE(features.window ? "with the window" : "without the window");
    std::istringstream lines(helpText(features));
    // getline drops the line break, so 79 is the longest line that passes.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  }
}

// Each option's description starts in the same column, the ones with a value too.
TEST(CommandLine, TheOptionsDescriptionsLineUp) {
  std::istringstream lines(helpText(Features{true}));
  std::string line;
  // Skips through the heading. If it is missing the stream runs dry here, no option is counted and
  // the checks at the end fail.
  while (std::getline(lines, line) && line != "Options:") {
  }
  std::set<std::size_t> columns;
  int options = 0;
  // The list ends at its first empty line; until then each line must hold an option, so a
  // description can't wrap onto a second one.
  while (std::getline(lines, line) && !line.empty()) {
    const std::size_t name = line.find("--");
    ASSERT_NE(name, std::string::npos) << line;
    // Two spaces end the name, since one space also stands between an option and its value: in "
    // --replay FILE  text" the name starts at 6, the gap at 19 and the description at 21.
    const std::size_t gap = line.find("  ", name);
    ASSERT_NE(gap, std::string::npos) << "no gap after the name: " << line;
    columns.insert(line.find_first_not_of(' ', gap));
    ++options;
  }
  // With a single option found, the one-column check below would pass without comparing anything.
  EXPECT_GE(options, 7);
  EXPECT_EQ(columns.size(), 1u) << "descriptions start in " << columns.size() << " columns";
}

}  // namespace
}  // namespace korvald

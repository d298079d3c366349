/*
 * Turns the program's arguments into a CommandLine and builds the help, version and refusal texts.
 * parseCommandLine works in two stages: it reads the arguments from left to right, letting the
 * matching entry of kOptions write its field, then checks the collected fields against each other.
 * A problem comes back as a CommandLine with kRefuse; nothing here prints or opens a file. Parsing
 * and help share the table and the Features filter, so a window option in a build without a window
 * is both refused as unknown and left out of the help.
 */
#include "program/command_line.h"

#include <cstdio>

#include "recording/reading.h"

#ifndef KORVALD_VERSION
#error "the build defines KORVALD_VERSION from the project's version"
#endif

namespace korvald {
namespace {

using Action = CommandLine::Action;

// One row of the table. A row sets either apply or applyValue: the parser tests only applyValue
// and otherwise calls apply unchecked, so a row with neither would call a null pointer. The
// handlers are lambdas without captures, which convert to plain function pointers and let the
// table be constexpr.
struct Option {
  std::string_view name;
  std::string_view alias;  // "" for none
  std::string_view help;
  void (*apply)(CommandLine& line);
  bool window = false;  // an option of the window, known only to a build that has one
  // An option with a value (the next argument): what the value is called in the help.
  std::string_view value = "";
  // Being non-null is what makes the parser consume the next argument. The help looks at `value`
  // instead, so a row has to set both or neither.
  void (*applyValue)(CommandLine& line, std::string_view value) = nullptr;
  bool recording = false;  // of the recordings, shown in a usage line of their own
};

// Starts from a fresh CommandLine, so no field read before the problem was found reaches the
// caller.
CommandLine refuse(std::string problem) {
  CommandLine line;
  line.action = Action::kRefuse;
  line.problem = std::move(problem);
  return line;
}

// Of the options that replace playing, the first one given counts.
void ask(CommandLine& line, Action action) {
  // kPlay doubles as "nothing chosen yet": after --version --help the action stays kShowVersion.
  if (line.action == Action::kPlay) line.action = action;
}

// A kept game to play back; a second choice of one is refused after the reading.
void pickKept(CommandLine& line, CommandLine::Kept kept) {
  if (line.replayKept != CommandLine::Kept::kNone) line.replayRank = -1;
  line.replayKept = kept;
}

// The rank given to --replay-rank: 1 and up; 0 for anything else.
int rankOf(std::string_view text) {
  int rank = 0;
  // Six digits at most keep the result at 999999 or below, so the sum cannot overflow an int.
  if (text.empty() || text.size() > 6) return 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    // Shifts the digits read so far one place left: "12" gives 1, then 1 * 10 + 2 = 12. Leading
    // zeros are accepted, and "0" gives the same 0 as text that is no number.
    rank = rank * 10 + (c - '0');
  }
  return rank;
}

// Every option the program knows; --help lists them in this order.
constexpr Option kOptions[] = {
    {"--help", "-h", "print this summary and exit",
     [](CommandLine& line) { ask(line, Action::kShowHelp); }},
    {"--version", "-V", "print the version and exit",
     [](CommandLine& line) { ask(line, Action::kShowVersion); }},
    {"--window", "", "play in a window with the VGA picture and the PC speaker",
     [](CommandLine& line) { line.window = true; }, true},
    {"--mute", "", "keep the window's speaker silent", [](CommandLine& line) { line.mute = true; },
     true},
    {"--record", "", "record the game into FILE as it is played", nullptr, false, "FILE",
     [](CommandLine& line, std::string_view file) { line.record = file; }, true},
    {"--replay", "", "play FILE back (space, +, -, arrows, Home, End, T, q)", nullptr, false,
     "FILE", [](CommandLine& line, std::string_view file) { line.replay = file; }, true},
    {"--verify", "", "check a playback with no display, say if it matches",
     [](CommandLine& line) { line.verify = true; }, false, "", nullptr, true},
    {"--no-keep", "", "play without keeping the game among your games",
     [](CommandLine& line) { line.noKeep = true; }, false, "", nullptr, true},
    {"--games", "", "list the games kept, best first, and check each",
     [](CommandLine& line) { line.listGames = true; }, false, "", nullptr, true},
    {"--verbose", "", "with --games: say in full why a game does not play",
     [](CommandLine& line) { line.verbose = true; }, false, "", nullptr, true},
    {"--replay-last", "", "play back the last game kept",
     [](CommandLine& line) { pickKept(line, CommandLine::Kept::kLast); }, false, "", nullptr, true},
    {"--replay-best", "", "play back the best game kept",
     [](CommandLine& line) { pickKept(line, CommandLine::Kept::kBest); }, false, "", nullptr, true},
    {"--replay-rank", "", "play back the game of rank N in --games", nullptr, false, "N",
     [](CommandLine& line, std::string_view rank) {
       pickKept(line, CommandLine::Kept::kRank);
       line.replayRank = rankOf(rank);
     },
     true},
};

bool known(const Option& option, Features features) {
  return !option.window || features.window;
}

// The result points into the static table, so it stays valid for the whole run; nullptr means that
// this build does not know the argument.
const Option* findOption(std::string_view argument, Features features) {
  for (const Option& option : kOptions) {
    if (!known(option, features)) continue;
    // Without the test for an empty alias, an empty argument would equal the "" of the first row
    // that has no alias and be taken for that option.
    if (argument == option.name || (!option.alias.empty() && argument == option.alias)) {
      return &option;
    }
  }
  return nullptr;
}

// The argument as it can be shown on a terminal: a stray escape sequence on the command line
// cannot reach the terminal, and long ones are cut.
std::string printable(std::string_view argument) {
  return printableName(argument, 40);
}

// The recording options, which the help gives a usage line of their own.
constexpr std::string_view kRecordingUsage = "[--record FILE] [--replay FILE [--verify]]";
// The kept games', on a line of their own as well.
constexpr std::string_view kKeptUsage = "[--no-keep] | --games [--verbose]";
// These three usage lines are written by hand. A new row marked `recording` is skipped by
// usageLine when `all` is false, so it must be added to one of them to appear in the help's usage.
constexpr std::string_view kKeptReplayUsage =
    "[--replay-last | --replay-best | --replay-rank N] [--verify]";

// "usage: korvald [--help] ...": with `all`, every option this build knows, straight from
// the table, so that the line a refused command line gets can leave none out; without, only
// those the help's other usage lines do not group.
std::string usageLine(Features features, bool all) {
  std::string line = "usage: korvald";
  for (const Option& option : kOptions) {
    // In a build with no window, `all` gives [--help] [--version] [--record FILE] and so on, while
    // without `all` only [--help] [--version] remain.
    if (!known(option, features) || (option.recording && !all)) continue;
    line.append(" [").append(option.name);
    if (!option.value.empty()) line.append(" ").append(option.value);
    line += "]";
  }
  return line;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments, Features features) {
  CommandLine line;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    const Option* option = findOption(argument, features);
    if (option == nullptr) {
      // Only the wording depends on this. An empty argument has no front() to look at, hence the
      // test before it, and is reported as an unexpected argument.
      const bool looksLikeOption = !argument.empty() && argument.front() == '-';
      return refuse(std::string(looksLikeOption ? "unknown option '" : "unexpected argument '") +
                    printable(argument) + "'");
    }
    if (option->applyValue != nullptr) {
      // An empty value is refused as a missing one, because an empty `record` or `replay` means
      // that the option was not given.
      if (at + 1 == arguments.size() || arguments[at + 1].empty()) {
        return refuse(std::string(option->name) +
                      (option->value == "N" ? " needs a rank" : " needs a file name"));
      }
      // The increment steps over the value, so the loop does not look it up as an option: in
      // "--record a --mute" the next argument examined is --mute. The value is taken as it stands,
      // even when it begins with a dash.
      option->applyValue(line, arguments[++at]);
    } else {
      option->apply(line);
    }
  }
  // Combinations matter only when playing or listing. With --help or --version they are ignored,
  // though an unknown argument or a missing value has already refused the line above.
  if (line.action == Action::kPlay) {
    if (line.replayKept != CommandLine::Kept::kNone &&
        (line.replayRank < 0 || !line.replay.empty())) {
      return refuse("choose one recording to play back");
    }
    // 0 is what rankOf returns for text that is no usable rank. The kind has to be tested too,
    // since replayRank is also 0 when no rank was asked for.
    if (line.replayKept == CommandLine::Kept::kRank && line.replayRank == 0) {
      return refuse("--replay-rank needs a rank of 1 or more");
    }
    // Stands before the --verify checks so that --games --verify is told about --games, not that
    // it lacks a --replay.
    if (line.listGames && (line.playsBack() || !line.record.empty() || line.verify)) {
      return refuse("--games plays nothing; leave out the other options");
    }
    if (line.verbose && !line.listGames) return refuse("--verbose needs --games");
    // playsBack() also counts the kept games, so --replay-last --verify passes.
    if (line.verify && !line.playsBack()) return refuse("--verify needs --replay FILE");
    if (line.verify && !line.record.empty()) {
      return refuse("--verify shows nothing to record; leave out --record");
    }
    // The test for an empty name comes first because two names that were not given are equal as
    // well.
    if (!line.record.empty() && line.record == line.replay) {
      return refuse("--record and --replay name the same file");
    }
  }
  return line;
}

std::string versionText() {
  // The two literals are joined at compile time, so the build must define the macro as a quoted
  // string. There is no newline; the caller adds it.
  return "korvald " KORVALD_VERSION;
}

std::string helpText(Features features) {
  std::string text = usageLine(features, false) +
                     "\n"
                     "       korvald " +
                     std::string(kRecordingUsage) +
                     "\n"
                     "       korvald " +
                     std::string(kKeptUsage) +
                     "\n"
                     "       korvald " +
                     std::string(kKeptReplayUsage) +
                     "\n"
                     "\n"
                     "An arcade shooter for an 80x25 text screen in sixteen colours, played in\n"
                     "a terminal of at least 80 columns by 25 rows.\n"
                     "\n"
                     "Options:\n";
  for (const Option& option : kOptions) {
    if (!known(option, features)) continue;
    char row[128];
    // Four spaces stand in for "-h, ", so the long names start in the same column with or without
    // an alias.
    std::string names = option.alias.empty()
                            ? "    " + std::string(option.name)
                            : std::string(option.alias) + ", " + std::string(option.name);
    if (!option.value.empty()) names.append(" ").append(option.value);
    // Wide enough for the longest, "    --replay-rank N", so that every description lines up.
    std::snprintf(row, sizeof row, "  %-19s  %.*s\n", names.c_str(),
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
      "While a recording plays back, the keys steer it: space pauses and goes on,\n"
      "+ and - change the speed (x1/4 to x16, and as fast as possible), Left and\n"
      "Right jump 10 s back and on, Home and End go to the start and the last screen,\n"
      "T takes the game over (your keys play on from there), Esc or Q stop.\n"
      "\n"
      "Every game played in the terminal or the window is kept in\n"
      "$XDG_DATA_HOME/korvald/games (by default ~/.local/share/korvald/games): the 10\n"
      "best and the 20 latest. --games lists them; --replay-last, --replay-best and\n"
      "--replay-rank N play one back.\n"
      "\n"
      "Colour comes in 24 bits when COLORTERM is truecolor or 24bit. A locale whose\n"
      "character set is not UTF-8 gets 7-bit line drawing.\n"
      "\n"
      "Exit status:\n"
      "  0      the game ended by itself (quit from the menu or the quit question)\n";
  // This continues the entry for status 0 above, so it has to stay between the two blocks of text.
  if (features.window) text += "         or its window was closed\n";
  text +=
      "  1      no terminal, or one that cannot show the game, or standard output\n"
      "         took no text\n"
      "  1      also: --replay (with --verify or not) found that the playback does not\n"
      "         match its recording\n"
      "  2      a command line it does not understand\n"
      "  3      the recording's file cannot be read (or is too large or too long to\n"
      "         check), or (--record, said before the game) made; or the kept\n"
      "         games' folder cannot be read\n"
      "  4      --replay: the file is not a recording\n"
      "  5      \"Illegal function call\"\n"
      "  6      --replay: the recording is truncated or corrupted\n"
      "  7      --replay: a recording of a newer format, or of other machine costs\n"
      "  8      --replay-last, --replay-best, --replay-rank: no such game is kept\n"
      "  70     an internal error\n"
      "  130    Ctrl+C\n"
      "  128+n  signal n (143 for SIGTERM, 129 for SIGHUP)\n";
  return text;
}

// Gives, for example, "korvald: --verbose needs --games; usage: korvald [--help] ...", which is
// why a problem carries neither the program's name nor a final full stop.
std::string refusalText(const CommandLine& line, Features features) {
  return "korvald: " + line.problem + "; " + usageLine(features, true);
}

}  // namespace korvald

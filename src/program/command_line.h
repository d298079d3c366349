#pragma once
// The program's command line: what it asks for, the help and version texts, and the
// statuses it lists (program/exit_status.h names them). It decides before any host is
// opened, so a wrong argument never touches the terminal. An option a later host needs is
// one more entry in the table in command_line.cpp and one more field here.
#include <span>
#include <string>
#include <string_view>

namespace korvald {

struct CommandLine {
  enum class Action {
    kPlay,         // no option said otherwise: play the game
    kShowHelp,     // --help: the usage summary on standard output
    kShowVersion,  // --version: "korvald <version>" on standard output
    kRefuse,       // an argument it does not know: `problem` says which
  };
  Action action = Action::kPlay;
  std::string problem;     // for kRefuse, one line without the program's name
  bool window = false;     // --window: play in the desktop window
  bool mute = false;       // --mute: the window's speaker stays silent
  std::string record;      // --record FILE: record the game into FILE; "" for none
  std::string replay;      // --replay FILE: play FILE back; "" for none
  bool verify = false;     // --verify: check the --replay with no display
  bool noKeep = false;     // --no-keep: the game is not kept among the user's games
  bool listGames = false;  // --games: print the kept games, best first
  bool verbose = false;    // --verbose: with --games, why each game that does not play
  // A kept game to play back instead of a file: --replay-last, --replay-best, --replay-rank N.
  enum class Kept { kNone, kLast, kBest, kRank };
  Kept replayKept = Kept::kNone;
  int replayRank = 0;  // for kRank: the rank in --games' table, from 1
  // Whether a recording is to be played back, a file's or a kept game's.
  bool playsBack() const { return !replay.empty() || replayKept != Kept::kNone; }
};

// What this build of the program has beyond the terminal; its options exist only then.
struct Features {
  bool window = false;
};

// Reads the arguments after the program's name. Every argument is checked before any is
// acted on, so one unknown argument refuses the whole line; of --help and --version the
// first one given counts.
CommandLine parseCommandLine(std::span<const std::string_view> arguments, Features features = {});

// "korvald 1.1.0": the name and the version the build was configured with.
std::string versionText();

// The usage summary --help prints: what the game is, its keys, its options and its exit
// statuses.
std::string helpText(Features features = {});

// The one line printed on standard error for a refused command line: the problem, then how
// to call the program.
std::string refusalText(const CommandLine& line, Features features = {});

}  // namespace korvald

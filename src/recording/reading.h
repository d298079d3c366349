#pragma once
// The one reading of a recording that someone hands the program (a file, a link): a name
// and bytes in, a recording or the one line that says what is wrong with it out. The
// terminal, the window and the page all read recordings here, in the same words.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "recording/recording.h"

namespace korvald {

// The most bytes a recording file may hold for the program to read it: a game of many keys
// takes some 2 KB a minute, so this is weeks of play, and little enough to read whole into
// memory before anything plays.
inline constexpr std::size_t kMostFileBytes = std::size_t{64} << 20;
// The most the page reads: hours of play, and little enough that even a recording of
// nothing but keys decodes within the page's fixed 16 MB of memory. The page's script
// (index.html) refuses a larger file before it reaches the program, with the same words.
inline constexpr std::size_t kMostPageBytes = std::size_t{256} << 10;

// Why a recording cannot be played, as the line that says so.
struct ReadFailure {
  DecodeError error;
  // One line without the program's name: "NAME: corrupted recording: ...", or "cannot read
  // the recording NAME: too large for a recording".
  std::string line;
};

// Reads and checks the whole of `bytes`, the recording called `name` (a file's name as a
// message shows it, or "the link"), which may hold at most `mostBytes`. Its input stays in
// the bytes (decodeInPlace): the recording takes about as much memory as its file.
std::variant<Recording, ReadFailure> readRecording(std::string_view name, std::string bytes,
                                                   std::size_t mostBytes);

// What is wrong with bytes that are no playable recording: "corrupted recording: ...".
std::string recordingProblemText(const DecodeFailure& failure);
// "NAME: " and the problem: the line for a recording that is no playable one. NAME is as the
// message shows it (printableName, where it goes to a terminal).
std::string recordingFailureText(std::string_view name, const DecodeFailure& failure);
// "cannot read the recording NAME: " and why (the system's reason, or "too large ...").
std::string unreadableRecordingText(std::string_view name, std::string_view why);

// A name as a message can show it on a terminal: control and non-ASCII bytes as \xNN, so
// that a name with a line break or an escape sequence keeps its message one line. Names
// longer than `longest` bytes are cut, with "...".
std::string printableName(std::string_view name, std::size_t longest = std::string_view::npos);

}  // namespace korvald

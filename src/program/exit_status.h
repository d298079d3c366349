#pragma once
// Every status the program ends with, named once: the hosts' own (machine/exit_status.h) and
// the program's. The help text, the manual page and the README list the same ones; a test
// holds the three to these two headers.
#include "machine/exit_status.h"

namespace korvald::exit_status {

// No host could be opened (no terminal and no window), or standard output took no text.
inline constexpr int kNoHost = 1;
// A command line the program does not understand.
inline constexpr int kUsage = 2;
// --replay FILE, with --verify or not: the playback does not match its recording (shares 1
// with kNoHost).
inline constexpr int kRecordingDiffers = 1;
// The recording's file cannot be read (--replay; too large or too long to check among them),
// or made (--record: said at the start); or the kept games' folder cannot be read (--games
// and the kept games' playbacks).
inline constexpr int kUnreadableRecording = 3;
// --replay: the file is not a recording.
inline constexpr int kNotARecording = 4;
// --replay: the recording is truncated or corrupted.
inline constexpr int kDamagedRecording = 6;
// --replay: the recording is of a newer format, or was made with other machine costs.
inline constexpr int kForeignRecording = 7;
// --replay-last, --replay-best, --replay-rank N: no such game is kept.
inline constexpr int kNoKeptGame = 8;
// The game stopped with "Illegal function call".
inline constexpr int kIllegalFunctionCall = 5;
// An internal error (EX_SOFTWARE).
inline constexpr int kInternalError = 70;

}  // namespace korvald::exit_status

#pragma once
// The program from start-up to its end on any host, and every way it can end as an exit
// status, so that no front end has a list of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "machine/host.h"
#include "machine/machine_costs.h"
#include "machine/playback.h"
#include "machine/text_console.h"

namespace korvald {

struct Ending {
  int status = 0;
  std::string message;  // for standard error once the host is given back; "" for none
  // What the game had come to when it ended.
  std::int64_t points = 0;
  std::int64_t level = 0;
  std::int64_t lives = 0;
  // Set when a playback ended before its program did.
  std::optional<PlaybackEnded::Why> playbackEnded;
};

// Plays the game on `console` until it ends: 0 when it ends by itself, the status of a
// ProgramExit (Ctrl+Break 130, signal n 128 + n), 5 after "Illegal function call", 70
// after an internal error. A playback that ends first (PlaybackEnded) ends it with 0, or
// with exit_status::kRecordingDiffers when the game went another way.
Ending playGame(TextConsole& console);

// Opens a host, runs `play` on it and gives the host back before anything is said; an
// ending with status 1 when the host cannot be opened, 70 when it fails otherwise.
Ending playOnOpenedHost(const std::function<std::unique_ptr<Host>()>& openHost,
                        const std::function<Ending(Host&)>& play);

// Opens a host, plays the game on it (playSession, nothing recorded or played back), gives
// the host back (its last screen kept), prints the ending's message on standard error and
// returns the exit status; 1 when the host cannot be opened.
int runGame(const std::function<std::unique_ptr<Host>()>& openHost);

}  // namespace korvald

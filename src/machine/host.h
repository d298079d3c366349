#pragma once
// What a platform supplies to run the machine: a place to show the screen, a keyboard and
// the events around it, a speaker and two clocks. The host console drives it; the game
// never sees it. Each platform is one such host and nothing else.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "machine/exit_status.h"
#include "machine/pc_keys.h"
#include "machine/screen.h"

namespace korvald {

// The host cannot be opened (no terminal, no display); the program ends with status 1.
class HostUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Something that happened outside the machine while the host waited.
struct HostEvent {
  enum class Kind {
    Key,       // `text` was typed: a key text for the type-ahead queue
    End,       // the program must end with `status` (Ctrl+Break, a signal, a closed window)
    Redraw,    // the host lost its picture (a resize): present the screen again
    Resumed,   // real time went on without the machine (a suspension, a hold): present the
               // screen again and take up the pace from now
    SetAside,  // the host has something else to run (the page was handed a recording): the
               // program stops where it is, neither by itself nor with a status
    Seek,      // a playback is sent to `at` nanoseconds of emulated time (the page's timeline)
  };
  Kind kind = Kind::Key;
  std::string text;
  int status = 0;
  std::int64_t at = 0;

  static HostEvent key(std::string typed) { return {Kind::Key, std::move(typed), 0}; }
  static HostEvent end(int exitStatus) { return {Kind::End, {}, exitStatus}; }
  static HostEvent redraw() { return {Kind::Redraw, {}, 0}; }
  static HostEvent resumed() { return {Kind::Resumed, {}, 0}; }
  static HostEvent setAside() { return {Kind::SetAside, {}, 0}; }
  static HostEvent seek(std::int64_t nanoseconds) { return {Kind::Seek, {}, 0, nanoseconds}; }
  // What a key from the keyboard tells the console: Ctrl+Break ends the program with
  // exit_status::kCtrlBreak, any other key is typed. Ctrl+Z is for a host to answer
  // before, where it can stop the program.
  static HostEvent fromKey(KeyEvent pressed) {
    if (pressed.kind == KeyEvent::Kind::Break) return end(exit_status::kCtrlBreak);
    return key(std::move(pressed.key));
  }
};

// Thrown by the console when the host sets the program aside (HostEvent::Kind::SetAside).
// Not a std::exception, so no catch-all in the game swallows it.
struct ProgramSetAside {};

// A playback's position as the hosts show it: "0:42 / 3:19", or "0:42" of an unknown length;
// "" for a negative `at` (no playback any more).
std::string playbackPositionText(std::int64_t at, std::int64_t length);

class Host {
 public:
  virtual ~Host() = default;

  // Frames per emulated second at most: the refresh of the host's display.
  virtual int framesPerSecond() const { return 60; }
  // Called at each frame deadline and before the program ends: brings the display to what
  // `screen` holds. Returns true when something new reached it.
  virtual bool present(const Screen& screen) = 0;
  // Waits up to `nanoseconds` (only looks when 0, waits for the next event when negative)
  // for input and events, and appends them in the order they came.
  virtual void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) = 0;
  // True while input has begun that is not a whole key yet (a half-read escape sequence):
  // the console must not slow its looks at the host then.
  virtual bool keyPending() const { return false; }
  // A tone of `frequency` hertz for `duration` ticks of 1/18.2 s starts now (as long as
  // EmulatedConsole::toneNanoseconds says, the one length of a tick).
  virtual void soundTone(int frequency, int duration) = 0;
  // Nanoseconds on a steady clock.
  virtual std::int64_t monotonicNanoseconds() = 0;
  // The steady clock as the last wait() ended, for a host that knows it without another
  // read (it read the clock as it woke, or the wait ran out as long as asked).
  virtual std::int64_t nanosecondsAfterWait() { return monotonicNanoseconds(); }
  // Local time of day in seconds.
  virtual double localSecondsSinceMidnight() = 0;
  // A short status beside the game, such as a playback's speed ("x2", "paused"); "" for
  // none. A host with nowhere to show it ignores it.
  virtual void showStatus(const std::string& /*text*/) {}
  // News of the game that has just ended (a new best), told once its last screen is shown,
  // where it stays for the player to see once the game is over: the terminal's on the line
  // the shell goes on at; the window's below its last screen, which it keeps until a key or
  // a close. A host with nowhere to keep it ignores it.
  virtual void showNews(const std::string& /*text*/) {}
  // Where a playback stands: `at` nanoseconds of emulated time into it, of `length` (0 when
  // not known: an interrupted recording); told when its second changes, and with a negative
  // `at` when the playback is over (taken over). A host with nowhere to show it ignores it.
  virtual void showPosition(std::int64_t /*at*/, std::int64_t /*length*/) {}
};

}  // namespace korvald

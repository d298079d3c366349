#pragma once
// The POSIX terminal as a host of the machine: the screen drawn with ANSI sequences, keys
// decoded from the bytes the terminal sends, the bell for the speaker, and the terminal's
// signals: Ctrl+Z suspends, a resize repaints, a terminating signal ends the program. A larger
// terminal shows the screen in its middle; while the terminal is smaller than the screen, a
// notice stands in its place and the game is held.
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/real_clock.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/posix_terminal.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/status_line.h"

namespace korvald {

class TerminalHost final : public Host {
 public:
  // Takes over the terminal on standard input and output. Throws HostUnavailable when
  // there is none.
  TerminalHost();
  // Gives the terminal back, with the news on the line the shell goes on at.
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  bool present(const Screen& screen) override;
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override;
  bool keyPending() const override { return decoder_.waiting(); }
  void soundTone(int frequency, int duration) override;
  std::int64_t monotonicNanoseconds() override {
    ++clockReads_;
    return lastNow_ = real_clock::steadyNanoseconds();
  }
  // The clock is read once a wake at most: a wait that ran out is known to have lasted as
  // long as it was asked to.
  std::int64_t nanosecondsAfterWait() override { return lastNow_; }
  // How often the steady clock was read (for the benchmarks).
  std::uint64_t clockReads() const { return clockReads_; }
  double localSecondsSinceMidnight() override { return real_clock::localSecondsSinceMidnight(); }
  // The status and a playback's position, in the title and on the row below the picture
  // where there is one.
  void showStatus(const std::string& text) override;
  void showPosition(std::int64_t at, std::int64_t length) override;
  // Written as the terminal is given back, on the line the shell goes on at, which is then
  // below it.
  void showNews(const std::string& text) override;

 private:
  // `utf8`: the locale's character set is UTF-8; else the terminal gets 7-bit bytes only.
  explicit TerminalHost(bool utf8);
  // Looks at the terminal for up to `nanoseconds` and reports what it finds; keys only
  // when `keysCount`.
  void look(std::int64_t nanoseconds, std::vector<HostEvent>& events, bool keysCount);
  void handleSignal(int number, std::vector<HostEvent>& events);
  // The program must end with `status`.
  void end(int status, std::vector<HostEvent>& events);
  void suspended(std::vector<HostEvent>& events);
  void measure();
  // Shows the notice until the terminal is large enough, or the program must end.
  void holdWhileTooSmall(std::vector<HostEvent>& events);
  void showNotice();
  // Where the status goes below the picture now (row 0: no row to spare).
  StatusLine::Row statusRow() const;
  // Tells the terminal where the picture (and the status below it) ends, and what to write
  // as it is given back.
  void notePicture();

  PosixTerminal terminal_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::string input_;
  std::vector<KeyEvent> keys_;
  std::vector<KeyEvent> takenKeys_;  // the keys look() is handing on
  std::string frameBytes_;           // the bytes of the frame present() writes
  std::int64_t lastNow_ = -1;        // the steady clock as last read or known; -1: never
  std::uint64_t clockReads_ = 0;
  PosixTerminal::Size size_{};
  int rowOffset_ = 0;  // rows above the screen, where the terminal is taller than it
  bool tooSmall_ = false;
  bool holding_ = false;
  bool bellPending_ = false;
  StatusLine status_;
  std::string statusText_;    // a playback's speed, pause
  std::string news_;          // for the line the shell goes on at
  std::string positionText_;  // a playback's position
  void showLine();
  bool statusStale_ = false;  // the terminal was cleared since the status was drawn
};

}  // namespace korvald

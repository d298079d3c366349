#pragma once
// A desktop window as a host of the machine, through SDL2: the screen drawn as the VGA
// text mode draws it (720x400, its ROM font, its colours and blinking), shown at 4:3 in a
// window of any size; the keys of the PC keyboard; the speaker's square wave. It draws only
// when the picture changes, and sleeps on the display's connection otherwise: SDL is asked
// for events only when something came.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/host.h"
#include "machine/real_clock.h"
#include "machine/vga_display.h"
#include "machine/vga_raster.h"
#include "platform/window/display_connection.h"
#include "platform/window/ending_signals.h"
#include "platform/window/keyboard.h"
#include "platform/window/open_window.h"
#include "platform/window/scaler.h"
#include "platform/window/square_wave.h"

namespace korvald {

class WindowHost final : public Host {
 public:
  using Options = WindowOptions;

  // Opens the window; throws HostUnavailable when there is no display. Without an audio
  // device the game plays on silently.
  explicit WindowHost(Options options);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // The sizes the window opens at, the first that fits the display; 4:3 all.
  static constexpr int kOpeningSizes[][2] = {{960, 720}, {800, 600}, {640, 480}};

  int framesPerSecond() const override { return vga::kRefreshesPerSecond; }
  bool present(const Screen& screen) override;
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override;
  void soundTone(int frequency, int duration) override;
  std::int64_t monotonicNanoseconds() override { return real_clock::steadyNanoseconds(); }
  double localSecondsSinceMidnight() override { return real_clock::localSecondsSinceMidnight(); }
  // In the window's title: "Korvald - 0:42 / 3:19 - x2".
  void showStatus(const std::string& text) override;
  void showPosition(std::int64_t at, std::int64_t length) override;
  // In the window's title and in a black bar below the last screen, which stays (the
  // picture made smaller to leave room for the bar) until a key, a close or a signal to end.
  void showNews(const std::string& text) override;

  // The height of the bar below the picture that news takes, in a window `height` high.
  static int newsBarHeight(int height);

  // For tests: the window, the blink phase of the picture it shows, and how often it read
  // the pipe of the signals to end.
  SDL_Window* window() const { return window_; }
  bool blinkShown() const { return display_.picture().blinkShown(); }
  std::uint64_t signalReads() const { return endingSignals_.reads(); }

 private:
  // Turns the picture's blink to the phase of `now`; draws what changed.
  void refresh(std::int64_t now);
  // Copies the picture's redrawn cells to the window, or all of it.
  void drawRedrawn();
  void drawAll();
  // Sleeps until `until` or until the display has something, and has SDL take it in.
  void sleepUntil(std::int64_t now, std::int64_t until, std::vector<HostEvent>& events);
  // A look at the display without sleeping.
  void look(std::int64_t now, std::vector<HostEvent>& events);
  void pump(std::int64_t now);
  // Acts on the events SDL has taken in, and on `first` before them.
  void takeEvents(std::vector<HostEvent>& events, const SDL_Event* first = nullptr);
  void handle(const SDL_Event& event, std::vector<HostEvent>& events);
  void askToggle();
  // When the mode last asked for may be set: a frame after the last change, or never.
  std::int64_t modeChangeAt() const;
  void changeMode();
  void openAudio();
  static void fillAudio(void* wave, Uint8* stream, int length);

  SDL_Window* window_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  SquareWave wave_;
  Keyboard keyboard_;
  std::vector<KeyEvent> keys_;
  Scaler scaler_;
  VgaDisplay display_;
  std::optional<DisplayConnection> connection_;
  EndingSignals endingSignals_;
  std::string status_;    // a playback's speed, pause
  std::string position_;  // a playback's position and length
  std::string news_;      // the news below the last screen
  void showTitle();       // a signal to end ends the game as a closed window does
  // Writes the news in the bar below the picture of a window of `width` x `height`.
  void drawNews(std::uint32_t* pixels, int pitch, int width, int height) const;
  // The surface the picture was last drawn all over.
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool drawAllAsked_ = false;
  // SDL has talked to the display since it last took events in: some may wait in Xlib's
  // buffers, where the connection does not show them (every Xlib read empties the socket).
  bool talked_ = true;
  std::vector<SDL_Rect> updatedRects_;  // the boxes a frame brought to the window
  std::int64_t lastPump_ = 0;
  // Full screen (true) or a window, as asked by the player and not yet set; and when the
  // mode last changed.
  std::optional<bool> modeAsked_;
  std::int64_t lastModeChange_ = 0;
};

}  // namespace korvald

#pragma once
// A desktop window as a host of the machine, through SDL2: the screen drawn as the VGA
// text mode draws it (720x400, its ROM font, its colours and blinking), shown at 4:3 in a
// window of any size; the keys of the PC keyboard; the speaker's square wave. It draws only
// when the picture changes and sleeps in SDL's event wait otherwise.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "machine/host.h"
#include "machine/real_clock.h"
#include "machine/vga_raster.h"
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

  // For tests: the window, and the blink phase of the picture it shows.
  SDL_Window* window() const { return window_; }
  bool blinkShown() const { return blinkShown_; }

 private:
  // Whether blinking glyphs show at `now`, and when that changes next.
  bool blinkPhaseAt(std::int64_t now) const;
  std::int64_t nextBlinkChange(std::int64_t now) const;
  // Turns the picture's blink to the phase of `now`; draws what changed.
  bool refresh(std::int64_t now);
  // Copies the picture's redrawn cells to the window, or all of it.
  void drawRedrawn();
  void drawAll();
  // Acts on `first` and on the events already queued behind it.
  void takeEvents(const SDL_Event& first, std::vector<HostEvent>& events);
  void handle(const SDL_Event& event, std::vector<HostEvent>& events);
  void toggleFullscreen();
  void openAudio();
  static void fillAudio(void* wave, Uint8* stream, int length);

  SDL_Window* window_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  SquareWave wave_;
  Keyboard keyboard_;
  std::vector<KeyEvent> keys_;
  Scaler scaler_;
  VgaPicture picture_;
  bool blinkShown_ = true;
  std::int64_t start_ = 0;
};

}  // namespace korvald

// The window host on SDL's offscreen video and disk audio: the program runs on it with keys
// pushed as SDL events, the window's own pixels are read back and compared with the VGA
// raster, and the tone is read from the sound SDL wrote.
#include "platform/window/window_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "machine/cp437.h"
#include "machine/vga_font.h"
#include "program/run.h"
#include "window_picture.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;

// What the window shows now, read from its pixels.
RgbImage shownBy(const WindowHost& host) {
  SDL_Surface* surface = SDL_GetWindowSurface(host.window());
  if (!surface) return {};
  RgbImage image{surface->w, surface->h, {}};
  image.pixels.resize(static_cast<std::size_t>(surface->w * surface->h));
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                    surface->pitch, SDL_PIXELFORMAT_RGB888, image.pixels.data(), surface->w * 4);
  return image;
}

void pushKeyDown(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

// A character typed as SDL reports it: the key going down, then its text.
void typeCharacter(char c) {
  pushKeyDown(static_cast<SDL_Keycode>(c), SDL_SCANCODE_UNKNOWN, 0);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = c;
  SDL_PushEvent(&text);
}

void typeText(const std::string& keys) {
  for (const char c : keys) typeCharacter(c);
}

void closeWindow() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

bool screenShows(const Screen& screen, const std::string& text) {
  std::string codes;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      codes += static_cast<char>(screen.cell(row, column).code);
    }
    codes += '\n';
  }
  return codes.find(cp437::fromUtf8(text)) != std::string::npos;
}

class HeadlessWindow : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("korvald-window-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", sound().c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string sound() const { return (dir_ / "sound.raw").string(); }
  std::string scratch(const char* name) const { return (dir_ / name).string(); }

  // The memory console's picture after `keys`, in the blink phase the window shows.
  std::vector<std::uint32_t> rasterAfter(const std::string& keys, const WindowHost& host) const {
    return test_support::rasterAfter(keys, host.blinkShown(), scratch("raster.png")).pixels;
  }

  fs::path dir_;
};

// Runs the program on a window host and acts at points of its flow: a step waits until
// the screen shows its text (and, if asked, has stood still for a few frames: the program
// waits for a key), then acts; an act that returns false is asked again at the next frame.
// Every few frames it also checks that the window shows the raster of the screen it was
// given.
struct Step {
  std::string text;
  bool still;
  std::function<bool(const WindowHost&, const Screen&)> act;
};

struct FlowRecord {
  std::size_t stepsDone = 0;
  int framesChecked = 0;
};

class ScriptedWindow final : public Host {
 public:
  ScriptedWindow(std::vector<Step> steps, FlowRecord& record)
      : window_(WindowHost::Options{}), steps_(std::move(steps)), record_(record) {}

  int framesPerSecond() const override { return window_.framesPerSecond(); }
  bool present(const Screen& screen) override {
    const bool changed = window_.present(screen);
    stillFrames_ = changed || screen.revision() != revision_ ? 0 : stillFrames_ + 1;
    revision_ = screen.revision();
    if (++frames_ % 16 == 0) {
      EXPECT_TRUE(test_support::showsPicture(shownBy(window_),
                                             rasterize(screen, window_.blinkShown(), kVgaRomFont)))
          << "frame " << frames_;
      ++record_.framesChecked;
    }
    if (record_.stepsDone < steps_.size()) {
      const Step& step = steps_[record_.stepsDone];
      if (screenShows(screen, step.text) && (!step.still || stillFrames_ >= 3) &&
          step.act(window_, screen)) {
        ++record_.stepsDone;
      }
    }
    return changed;
  }
  void wait(std::int64_t nanoseconds, std::vector<HostEvent>& events) override {
    window_.wait(nanoseconds, events);
  }
  void soundTone(int frequency, int duration) override { window_.soundTone(frequency, duration); }
  std::int64_t monotonicNanoseconds() override { return window_.monotonicNanoseconds(); }
  double localSecondsSinceMidnight() override { return window_.localSecondsSinceMidnight(); }

 private:
  WindowHost window_;
  std::vector<Step> steps_;
  FlowRecord& record_;
  std::uint64_t revision_ = 0;
  int stillFrames_ = 0;
  int frames_ = 0;
};

int runFlow(std::vector<Step> steps, FlowRecord& record) {
  return runGame([&] { return std::make_unique<ScriptedWindow>(std::move(steps), record); });
}

// An act that types `keys`.
std::function<bool(const WindowHost&, const Screen&)> typing(std::string keys) {
  return [keys](const WindowHost&, const Screen&) {
    typeText(keys);
    return true;
  };
}

TEST_F(HeadlessWindow, ShowsThePromptMenuAndInstructionsAsTheRasterAndPlaysAGame) {
  auto showsRasterThenTypes = [this](std::string scriptSoFar, std::string keys) {
    return [this, scriptSoFar, keys](const WindowHost& host, const Screen&) {
      EXPECT_TRUE(test_support::showsPicture(shownBy(host), rasterAfter(scriptSoFar, host)))
          << "after \"" << scriptSoFar << "\"";
      typeText(keys);
      return true;
    };
  };
  int playFrames = 0;
  FlowRecord record;
  const int status = runFlow(
      {
          {"Moniter Type:", true, showsRasterThenTypes("", "c")},
          {"Press [SPACE] To Begin", false, typing(" ")},
          {" GAME MENU ", true, showsRasterThenTypes("c ", "3")},
          {"Press [SPACE] when done.", true, showsRasterThenTypes("c 3", " ")},
          {" GAME MENU ", true, typing("1")},
          {"Lives", false, typing("66 ")},
          // Some play: the beam goes up, the enemy flies, every 16th frame checked.
          {"Lives", false,
           [&](const WindowHost&, const Screen&) {
             if (++playFrames < 100) return false;
             closeWindow();
             return true;
           }},
      },
      record);
  EXPECT_EQ(status, 0) << "a closed window ends the program with 0";
  EXPECT_EQ(record.stepsDone, 7u);
  EXPECT_GT(record.framesChecked, 5);
}

TEST_F(HeadlessWindow, AWrongMenuKeySoundsATenthOfASecondOf100HertzAndNothingElseSounds) {
  std::chrono::steady_clock::time_point beeped;
  FlowRecord record;
  const int status = runFlow(
      {
          {"Moniter Type:", true, typing("c")},
          {"Press [SPACE] To Begin", false, typing(" ")},
          {" GAME MENU ", true,
           [&](const WindowHost&, const Screen&) {
             typeText("9");
             beeped = std::chrono::steady_clock::now();
             return true;
           }},
          {" GAME MENU ", true,
           [&](const WindowHost&, const Screen&) {
             // Long enough for the tone to be over and some silence written after it.
             if (std::chrono::steady_clock::now() - beeped < std::chrono::milliseconds(600)) {
               return false;
             }
             closeWindow();
             return true;
           }},
      },
      record);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(record.stepsDone, 4u);

  std::ifstream in(sound(), std::ios::binary);
  std::vector<std::int16_t> samples;
  for (std::int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
    samples.push_back(sample);
  }
  ASSERT_GT(samples.size(), 48000u) << "the sound of a few seconds";
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
  }
  ASSERT_LT(first, samples.size()) << "no tone at all";
  // One stretch of sound: the tone, 2 ticks of 1/18.2 s, with no gap in it.
  const double seconds = static_cast<double>(last + 1 - first) / SquareWave::kSampleRate;
  EXPECT_NEAR(seconds, 2 / 18.2, 0.001);
  int changes = 0;
  for (std::size_t i = first; i <= last; ++i) {
    ASSERT_NE(samples[i], 0) << "silence inside the tone at " << i;
    if (i > first && (samples[i] > 0) != (samples[i - 1] > 0)) ++changes;
  }
  // A 100 Hz square wave changes sign 200 times a second.
  EXPECT_NEAR(changes / seconds, 200, 10);
  EXPECT_LT(last + 1, samples.size() - 48000 / 10) << "silence recorded after the tone";
}

TEST_F(HeadlessWindow, OpensAt960x720AndKeepsThePictureAt43WhenResized) {
  WindowHost host(WindowHost::Options{true});
  int width = 0, height = 0;
  SDL_GetWindowSize(host.window(), &width, &height);
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 720);
  EXPECT_STREQ(SDL_GetWindowTitle(host.window()), "Korvald");
  Screen screen;
  screen.setColor(14, 1);
  screen.clear();
  screen.locate(12, 30);
  screen.print(cp437::fromUtf8("╔═══╗ Korvald │ ░▒▓"), false);
  EXPECT_TRUE(host.present(screen));
  EXPECT_TRUE(test_support::showsPicture(shownBy(host), rasterize(screen, true, kVgaRomFont)));
  std::vector<HostEvent> events;
  for (const auto& [w, h] : {std::pair{1200, 700}, std::pair{800, 900}}) {
    SDL_SetWindowSize(host.window(), w, h);
    host.wait(0, events);
    const RgbImage shown = shownBy(host);
    EXPECT_EQ(shown.width, w);
    EXPECT_TRUE(test_support::showsPicture(shown, rasterize(screen, true, kVgaRomFont)))
        << w << "x" << h;
  }
  EXPECT_TRUE(events.empty()) << "a resize is the host's own business";
}

TEST_F(HeadlessWindow, DrawsOnlyWhatChangedAndTurnsTheBlinkWhileItWaits) {
  WindowHost host(WindowHost::Options{true});
  Screen screen;
  EXPECT_TRUE(host.present(screen));
  EXPECT_FALSE(host.present(screen)) << "nothing new to draw";
  screen.setColor(14 + 16, 4);
  screen.locate(3, 3);
  screen.print("Press", false);
  EXPECT_TRUE(host.present(screen));
  // Waits of 20 ms for longer than two phases: the host turns the blink on its own.
  bool phase = host.blinkShown();
  int turns = 0;
  std::vector<HostEvent> events;
  for (int i = 0; i < 30; ++i) {
    host.wait(20'000'000, events);
    if (host.blinkShown() == phase) continue;
    phase = host.blinkShown();
    ++turns;
    EXPECT_TRUE(test_support::showsPicture(shownBy(host), rasterize(screen, phase, kVgaRomFont)));
  }
  EXPECT_TRUE(events.empty());
  EXPECT_GE(turns, 2);
}

TEST_F(HeadlessWindow, CtrlCAndCtrlBreakEndWith130AndClosingTheWindowWith0) {
  WindowHost host(WindowHost::Options{true});
  struct Ending {
    std::function<void()> push;
    int status;
  };
  const Ending endings[] = {
      {[] { pushKeyDown(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL); }, 130},
      {[] { pushKeyDown(SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL); }, 130},
      {closeWindow, 0},
  };
  for (const Ending& ending : endings) {
    std::vector<HostEvent> events;
    ending.push();
    host.wait(-1, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, HostEvent::Kind::End);
    EXPECT_EQ(events[0].status, ending.status);
  }
}

// A signal to end ends the game as a closed window does, with 128 + its number; the pipe it
// comes through is read when one came, not at each of the window's wakes.
TEST_F(HeadlessWindow, ASignalToEndIsReadWhenItComesAndOnlyThen) {
  // A game played through the program before holds these once it has ended.
  sigset_t ending, held;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  ::sigprocmask(SIG_UNBLOCK, &ending, &held);
  WindowHost host(WindowHost::Options{true});
  std::vector<HostEvent> events;
  for (int i = 0; i < 20; ++i) host.wait(5'000'000, events);  // a frame or less each
  host.wait(0, events);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(host.signalReads(), 0u) << "read with no signal come";
  for (const int signal : {SIGTERM, SIGHUP}) {
    ::raise(signal);
    events.clear();
    for (int i = 0; i < 50 && events.empty(); ++i) host.wait(20'000'000, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, HostEvent::Kind::End);
    EXPECT_EQ(events[0].status, 128 + signal);
  }
  EXPECT_EQ(host.signalReads(), 2u);
  ::sigprocmask(SIG_SETMASK, &held, nullptr);
}

// A wait long enough for a change of mode asked for: a frame after the last.
constexpr std::int64_t kLongerThanAFrame = 30'000'000;

TEST_F(HeadlessWindow, F11AndAltEnterToggleFullscreenAndAreNoKeysOfTheGame) {
  WindowHost host(WindowHost::Options{true});
  std::vector<HostEvent> events;
  auto fullscreen = [&] {
    return (SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  pushKeyDown(SDLK_F11, SDL_SCANCODE_F11, 0);
  host.wait(kLongerThanAFrame, events);
  EXPECT_TRUE(fullscreen());
  pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  host.wait(kLongerThanAFrame, events);
  EXPECT_FALSE(fullscreen());
  pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT);
  host.wait(kLongerThanAFrame, events);
  EXPECT_TRUE(fullscreen());
  EXPECT_TRUE(events.empty());
  typeCharacter('x');
  host.wait(0, events);
  ASSERT_EQ(events.size(), 1u) << "a character is one key, not its key and its text";
  EXPECT_EQ(events[0].text, "x");
}

// Counts the window's changes of size as SDL reports them: one for each change of mode.
class SizeChanges {
 public:
  SizeChanges() { SDL_AddEventWatch(&SizeChanges::count, this); }
  ~SizeChanges() { SDL_DelEventWatch(&SizeChanges::count, this); }
  SizeChanges(const SizeChanges&) = delete;
  SizeChanges& operator=(const SizeChanges&) = delete;
  int take() { return std::exchange(count_, 0); }

 private:
  static int count(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      ++static_cast<SizeChanges*>(self)->count_;
    }
    return 0;
  }
  int count_ = 0;
};

TEST_F(HeadlessWindow, ABurstOfTogglesIsOneChangeOfModeAtMostAndHoldsNoCloseBackOfIt) {
  WindowHost host(WindowHost::Options{true});
  SizeChanges changes;
  auto fullscreen = [&] {
    return (SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  auto toggles = [](int count) {
    for (int i = 0; i < count; ++i) {
      if (i % 2 == 0) {
        pushKeyDown(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
      } else {
        pushKeyDown(SDLK_F11, SDL_SCANCODE_F11, 0);
      }
    }
  };
  std::vector<HostEvent> events;
  // The last asked for wins: 41 toggles are one, 40 none.
  toggles(41);
  host.wait(kLongerThanAFrame, events);
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(changes.take(), 1);
  toggles(40);
  host.wait(kLongerThanAFrame, events);
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(changes.take(), 0);
  EXPECT_TRUE(events.empty());
  // A close behind a burst ends the game in the same wait, before any change of mode.
  toggles(41);
  closeWindow();
  host.wait(-1, events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, HostEvent::Kind::End);
  EXPECT_EQ(events[0].status, 0);
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(changes.take(), 0);
}

// News at the game's end (a new best) goes in the title and in a black bar below the last
// screen, which is made smaller for it and stays whole, until a key or a close.
TEST_F(HeadlessWindow, NewsStaysInABarBelowTheLastScreenUntilAKeyOrAClose) {
  const std::string news = "A new best: 50 points, level 0, 0:17.50 played";
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "a key");
    WindowHost host(WindowHost::Options{});
    Screen screen;
    screen.locate(25, 1);
    screen.print("the last row of the last screen", false);
    host.present(screen);
    std::atomic<bool> told = false;
    std::thread player([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      told = true;
      if (close) {
        closeWindow();
      } else {
        typeCharacter('x');
      }
    });
    host.showNews(news);
    EXPECT_TRUE(told) << "gone before the player did anything";
    player.join();
    EXPECT_EQ(std::string(SDL_GetWindowTitle(host.window())), "Korvald - " + news);
    const RgbImage shown = shownBy(host);
    const int bar = WindowHost::newsBarHeight(shown.height);
    ASSERT_GT(bar, 0);
    ASSERT_GT(shown.height, bar);
    RgbImage above{shown.width, shown.height - bar, shown.pixels};
    above.pixels.resize(static_cast<std::size_t>(above.width * above.height));
    EXPECT_TRUE(
        test_support::showsPicture(above, rasterize(screen, host.blinkShown(), kVgaRomFont)))
        << "the whole last screen, above the bar";
    int lit = 0;
    for (std::size_t i = above.pixels.size(); i < shown.pixels.size(); ++i) {
      const std::uint32_t pixel = shown.pixels[i] & 0xFFFFFFu;
      if (pixel != 0) ++lit;
      ASSERT_TRUE(pixel == 0 || pixel == 0xAAAAAAu) << std::hex << pixel;
    }
    EXPECT_GT(lit, static_cast<int>(news.size()) * 8) << "the news written in the bar";
  }
}

}  // namespace
}  // namespace korvald

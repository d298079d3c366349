// The real program in a real window: an Xvfb display of the test's own (from xvfb-run), keys
// typed with xdotool, the window's picture taken with ImageMagick's import and compared
// pixel for pixel with the VGA raster. Skipped where xvfb-run is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "close_window.h"
#include "shell.h"
#include "window_picture.h"
#include "xvfb_display.h"

namespace korvald {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

using test_support::firstLine;
using test_support::launch;
using test_support::poll;
using test_support::quoted;
using test_support::run;

// The game on an X display of its own, with its status noted in the display's scratch
// directory.
class Display {
 public:
  bool ready() const { return xvfb_.ready(); }
  fs::path path(const char* name) const { return xvfb_.path(name); }

  // Runs `command` on the display; its standard output.
  std::string x(const std::string& command) const {
    return run(xvfb_.env() + command + " 2>/dev/null");
  }

  // Starts the game in its window, with no sound device, after the shell commands `prelude`,
  // with the further `arguments` (quoted already), and waits for the window. The game's
  // process id goes to the file "pid".
  bool startGame(const std::string& prelude = "", const std::string& arguments = "") {
    std::ofstream(path("game")) << "echo $$ > pid\n"
                                << prelude << "\nexec \"$1\" --window " << arguments
                                << " < /dev/null > out 2> errors\n";
    // The game's path comes in as the shell's $0, so no path is inside its quotes.
    if (!launch(xvfb_.cd() + xvfb_.env() +
                "SDL_AUDIODRIVER=dummy sh -c '(sh game \"$0\"; "
                "echo $? > status.tmp; mv status.tmp status) &' " +
                quoted(KORVALD_BINARY))) {
      return false;
    }
    window_ =
        x("timeout 20 xdotool search --sync --onlyvisible --name '^Korvald( - .*)?$' | head -n 1");
    while (!window_.empty() && window_.back() == '\n') window_.pop_back();
    if (window_.empty()) return false;
    x("xdotool windowfocus --sync " + window_);
    return true;
  }
  std::string title() const {
    std::string name = x("xdotool getwindowname " + window_);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  void type(const std::string& keys, int delay = 50) const {
    x("xdotool key --delay " + std::to_string(delay) + " " + keys);
  }
  RgbImage screenshot() const {
    const fs::path shot = path("shot.png");
    // Bounded: import waits for good on a window that is gone.
    x("timeout 10 import -window " + window_ + " png:" + shot.string());
    try {
      return readPng(shot.string());
    } catch (const std::exception&) {
      return {};
    }
  }
  // Whether the window comes to show the raster after `keys` (in either blink phase).
  testing::AssertionResult shows(const std::string& keys) const {
    const RgbImage shown = test_support::rasterAfter(keys, true, path("shown.png").string());
    const RgbImage hidden = test_support::rasterAfter(keys, false, path("hidden.png").string());
    if (shown.pixels.empty() || hidden.pixels.empty()) {
      return testing::AssertionFailure() << "no raster for \"" << keys << "\"";
    }
    testing::AssertionResult last = testing::AssertionFailure() << "no screenshot";
    poll(seconds(15), [&] {
      const RgbImage image = screenshot();
      if (image.pixels.empty()) return false;
      last = test_support::showsPicture(image, shown.pixels);
      if (!last) last = test_support::showsPicture(image, hidden.pixels);
      return static_cast<bool>(last);
    });
    if (!last) last << " (after \"" << keys << "\")";
    return last;
  }
  // Whether the display came up, the game's window with it (after `prelude`, as for
  // startGame), and the window shows the first prompt.
  testing::AssertionResult startsAtThePrompt(const std::string& prelude = "") {
    if (!ready()) return testing::AssertionFailure() << "no X display from xvfb-run";
    if (!startGame(prelude)) return testing::AssertionFailure() << "no window came up";
    return shows("");
  }
  // The window's icon as the window manager reads it: width, height, then 0xAARRGGBB pixels.
  std::vector<std::uint32_t> icon() const {
    std::istringstream values(
        x("xprop -id " + window_ + " -notype -f _NET_WM_ICON 32c '=$0+\\n' _NET_WM_ICON"));
    values.ignore(std::numeric_limits<std::streamsize>::max(), '=');
    std::vector<std::uint32_t> icon;
    for (unsigned long value = 0; values >> value; values.ignore(1, ',')) {
      icon.push_back(static_cast<std::uint32_t>(value));
    }
    return icon;
  }
  // Asks the window to close, as a window manager does when its close button is pressed.
  bool close() const {
    return test_support::askWindowToClose(firstLine(path("display")), firstLine(path("xauthority")),
                                          window_);
  }
  // The program's exit status, once it has ended within `within`; -1 if it has not.
  int status(std::chrono::milliseconds within = seconds(10)) const {
    if (!poll(within, [&] { return fs::exists(path("status")); })) return -1;
    return std::stoi(firstLine(path("status")));
  }

 private:
  test_support::XvfbDisplay xvfb_{"korvald-window-e2e"};
  std::string window_;
};

class WindowEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!launch("command -v xvfb-run > /dev/null 2>&1")) {
      GTEST_SKIP() << "xvfb-run not installed";
    }
  }
};

TEST_F(WindowEndToEnd, ShowsThePromptAndTheMenuPixelExactAndPlaysToTheEnd) {
  Display display;
  ASSERT_TRUE(display.ready()) << "no X display from xvfb-run";
  // Not kept: a hit would be a new best among the tests' games, which the window stays for.
  ASSERT_TRUE(display.startGame("", "--no-keep")) << "no window came up";
  const RgbImage first = display.screenshot();
  EXPECT_EQ(first.width, 960);
  EXPECT_EQ(first.height, 720);
  ASSERT_TRUE(display.shows(""));
  display.type("c");
  // The title runs its course, then waits for the space bar.
  std::this_thread::sleep_for(seconds(3));
  display.type("space");
  ASSERT_TRUE(display.shows("c "));
  display.type("3");
  ASSERT_TRUE(display.shows("c 3"));
  display.type("space 1 6 6 space");
  std::this_thread::sleep_for(seconds(1));
  display.type("q 1");  // quit, and yes
  EXPECT_EQ(display.status(), 0);
}

TEST_F(WindowEndToEnd, CtrlCEndsWithStatus130) {
  Display display;
  ASSERT_TRUE(display.startsAtThePrompt());
  display.type("ctrl+c");
  EXPECT_EQ(display.status(), 130);
}

// With no sound the window plays on and says so in one line of its own, whatever the
// libraries under SDL's audio would write: ALSA asked for a device that is not there fails
// to open on any machine, with ALSA's own complaint on standard error; a driver SDL does
// not know fails before any device is looked for.
TEST_F(WindowEndToEnd, WithNoSoundItSaysSoInOneLineAndPlaysOn) {
  const char* const preludes[] = {
      "export SDL_AUDIODRIVER=alsa AUDIODEV=korvald-no-such-device",
      "export SDL_AUDIODRIVER=korvald-no-such-driver",
  };
  for (const char* prelude : preludes) {
    SCOPED_TRACE(prelude);
    Display display;
    ASSERT_TRUE(display.startsAtThePrompt(prelude));
    display.type("ctrl+c");
    ASSERT_EQ(display.status(), 130);
    std::ifstream errors(display.path("errors"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(errors, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines[0].rfind("korvald: no sound: ", 0), 0u) << lines[0];
  }
}

// With no window manager (as on this display) a full-screen request leaves the window as it
// is: the picture must fill the window it has, and stay whole as the mode goes back.
TEST_F(WindowEndToEnd, FullScreenWithNoWindowManagerKeepsTheWholePictureInTheWindow) {
  Display display;
  ASSERT_TRUE(display.startsAtThePrompt());
  // Each toggle with a key of the game behind it: once the game's screen shows the key,
  // the window has taken the toggle too.
  display.type("F11 c");
  std::this_thread::sleep_for(seconds(3));  // the title runs its course
  EXPECT_TRUE(display.shows("c"));
  display.type("F11 space");
  EXPECT_TRUE(display.shows("c "));
  display.type("alt+Return 3");
  EXPECT_TRUE(display.shows("c 3"));
  display.type("ctrl+c");
  EXPECT_EQ(display.status(), 130);
}

// Each change of mode waits a tenth of a second for a window manager that is not there:
// a burst of toggles must not hold up what comes behind it.
TEST_F(WindowEndToEnd, ABurstOfFullScreenTogglesHoldsNoKeyBehindIt) {
  Display display;
  ASSERT_TRUE(display.startsAtThePrompt());
  std::string burst;
  for (int i = 0; i < 100; ++i) burst += i % 2 ? "F11 " : "alt+Return ";
  display.type(burst + "ctrl+c", 20);
  // One by one, the toggles would take ten seconds after the typing.
  EXPECT_EQ(display.status(seconds(3)), 130);
}

TEST_F(WindowEndToEnd, ShowsTheIconTheBuildDrew) {
#ifndef KORVALD_WINDOW_ICON
  GTEST_SKIP() << "this build drew no icon (it needs rsvg-convert and libpng)";
#else
  if (!launch("command -v xprop > /dev/null 2>&1")) GTEST_SKIP() << "xprop not installed";
  const RgbImage drawn = readPngWithAlpha(KORVALD_WINDOW_ICON);
  Display display;
  ASSERT_TRUE(display.ready()) << "no X display from xvfb-run";
  ASSERT_TRUE(display.startGame()) << "no window came up";
  const std::vector<std::uint32_t> icon = display.icon();
  display.type("ctrl+c");
  ASSERT_GE(icon.size(), 2u) << "the window has no icon";
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  EXPECT_TRUE(std::equal(icon.begin() + 2, icon.end(), drawn.pixels.begin(), drawn.pixels.end()))
      << "the window's icon is not the 64x64 icon drawn from the SVG";
#endif
}

// Started with SIGINT ignored (nohup, a background job of a shell without job control), the
// window keeps it ignored; the Ctrl+C key still ends the game.
TEST_F(WindowEndToEnd, AnIgnoredSigintStaysIgnored) {
  Display display;
  ASSERT_TRUE(display.startsAtThePrompt("trap '' INT"));
  ASSERT_TRUE(launch("kill -INT " + firstLine(display.path("pid"))));
  display.type("c");  // typed after the signal came: the title shows only if the game lives on
  std::this_thread::sleep_for(seconds(3));
  display.type("space");
  ASSERT_TRUE(display.shows("c "));
  display.type("ctrl+c");
  EXPECT_EQ(display.status(), 130);
}

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A game recorded in the terminal, played back in the window and recorded again there: the
// same game to the byte. Sped up with "+", the title shows the speed; at x1 it is bare.
TEST_F(WindowEndToEnd, ATerminalsRecordingPlaysBackInTheWindowToTheSameGame) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  Display display;
  ASSERT_TRUE(display.ready()) << "no X display from xvfb-run";
  const fs::path again = display.path("again.kvr");
  ASSERT_TRUE(display.startGame(
      "", "--replay " + quoted(golden.string()) + " --record " + quoted(again.string())))
      << "no window came up";
  // The title shows where the playback stands, of how long, and then its speed.
  const auto titled = [&](const std::string& speed) {
    const std::string title = display.title();
    return title.starts_with("Korvald - ") && title.find(" / 3:19") != std::string::npos &&
           (speed.empty() ? title.ends_with(" / 3:19") : title.ends_with(" / 3:19 - " + speed));
  };
  EXPECT_TRUE(poll(seconds(5), [&] { return titled(""); })) << display.title();
  display.type("plus");
  EXPECT_TRUE(poll(seconds(5), [&] { return titled("x2"); })) << display.title();
  display.type("minus minus");
  EXPECT_TRUE(poll(seconds(5), [&] { return titled("x1/2"); })) << display.title();
  // As fast as possible: the game then runs to its end at once, and the window goes.
  display.type("plus plus plus plus plus plus plus");
  EXPECT_EQ(display.status(seconds(60)), 0) << fileBytes(display.path("errors"));
  const std::string recorded = fileBytes(golden);
  ASSERT_GT(recorded.size(), 100u);
  EXPECT_TRUE(fileBytes(again) == recorded) << "the window's recording differs from the golden";
  EXPECT_FALSE(fs::exists(display.path("again.kvr.part")));
}

// A signal to end the window's game ends it as the terminal's does: with 128 + n, and its
// recording finished and named, an ending from outside that verifies.
TEST_F(WindowEndToEnd, ASignalToEndKeepsTheRecording) {
  for (const char* signal : {"TERM", "HUP"}) {
    SCOPED_TRACE(signal);
    Display display;
    ASSERT_TRUE(display.ready()) << "no X display from xvfb-run";
    const fs::path file = display.path("game.kvr");
    ASSERT_TRUE(display.startGame("", "--record " + quoted(file.string()))) << "no window came up";
    display.type("c");
    std::this_thread::sleep_for(seconds(2));
    ASSERT_TRUE(launch("kill -" + std::string(signal) + " " + firstLine(display.path("pid"))));
    EXPECT_EQ(display.status(), std::string(signal) == "TERM" ? 143 : 129)
        << fileBytes(display.path("errors"));
    EXPECT_FALSE(fs::exists(display.path("game.kvr.part")));
    const std::string checked =
        run(quoted(KORVALD_BINARY) + " --replay " + quoted(file.string()) + " --verify");
    EXPECT_NE(checked.find("ended from outside"), std::string::npos) << checked;
    EXPECT_NE(checked.find(": matches"), std::string::npos) << checked;
  }
}

// A playback ended by closing its window or by a signal is one the player stopped, not one
// that went another way: the stop's status, and a line that says where it stood.
TEST_F(WindowEndToEnd, APlaybackClosedOrEndedByASignalIsStoppedAndSaysWhere) {
  const fs::path golden = fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/long-game.kvr";
  for (const char* stop : {"close", "TERM"}) {
    SCOPED_TRACE(stop);
    Display display;
    ASSERT_TRUE(display.ready()) << "no X display from xvfb-run";
    ASSERT_TRUE(display.startGame("", "--replay " + quoted(golden.string())))
        << "no window came up";
    EXPECT_TRUE(poll(seconds(5), [&] {
      return display.title().find(" / 3:19") != std::string::npos;
    })) << display.title();
    std::this_thread::sleep_for(seconds(1));
    if (std::string(stop) == "close") {
      if (!display.close()) GTEST_SKIP() << "no Xlib in this build to close the window with";
    } else {
      ASSERT_TRUE(launch("kill -TERM " + firstLine(display.path("pid"))));
    }
    EXPECT_EQ(display.status(), std::string(stop) == "close" ? 0 : 143);
    const std::string said = fileBytes(display.path("errors"));
    EXPECT_EQ(said.rfind("korvald: the playback was stopped at 0:0", 0), 0u) << said;
    EXPECT_EQ(said.find("differs"), std::string::npos) << said;
  }
}

// A new best keeps the window open on its last screen, the news in its title and in the
// bar below the picture, until a key. The game is the interrupted recording taken over at
// its last screen (End, then T), 50 points, after a game of none.
TEST_F(WindowEndToEnd, ANewBestKeepsTheLastScreenWithTheNewsUntilAKey) {
  Display display;
  ASSERT_TRUE(display.ready()) << "no X display from xvfb-run";
  const std::string prelude = "export XDG_DATA_HOME=" + quoted(display.path("data").string());
  ASSERT_TRUE(display.startGame(prelude)) << "no window came up";
  display.type("c");
  std::this_thread::sleep_for(seconds(3));
  display.type("space 1");
  std::this_thread::sleep_for(seconds(1));
  display.type("ctrl+c");
  ASSERT_EQ(display.status(), 130);
  fs::remove(display.path("status"));
  const fs::path interrupted =
      fs::path(KORVALD_SOURCE_DIR) / "tests/recordings/interrupted.kvr.part";
  ASSERT_TRUE(display.startGame(prelude, "--replay " + quoted(interrupted.string())))
      << "no window came up";
  display.type("End");
  EXPECT_TRUE(poll(seconds(5), [&] { return display.title().ends_with("at the end: matches"); }))
      << display.title();
  display.type("t");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  display.type("ctrl+c");
  EXPECT_TRUE(poll(seconds(5), [&] {
    return display.title().starts_with("Korvald - A new best: 50 points, level 0, 0:1");
  })) << display.title();
  EXPECT_EQ(display.status(seconds(1)), -1) << "the window stays";
  const RgbImage shot = display.screenshot();
  ASSERT_GT(shot.height, 100);
  int lit = 0;
  for (int y = shot.height - 24; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if ((shot.pixels[static_cast<std::size_t>(y * shot.width + x)] & 0xFFFFFFu) == 0xAAAAAAu) {
        ++lit;
      }
    }
  }
  EXPECT_GT(lit, 100) << "no news in the bar below the picture";
  display.type("space");
  EXPECT_EQ(display.status(), 130);
}

}  // namespace
}  // namespace korvald

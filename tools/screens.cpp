// Pictures of the game's real screens for the README: the program runs on a memory console
// with scripted keys until the moment wanted, and its screen is drawn by the VGA raster and
// shown at 4:3, 960x720, exactly as the window shows it at its opening size.
//
//   korvald_screens DIRECTORY   writes title.png, menu.png and game.png there
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "machine/memory_console.h"
#include "machine/vga_font.h"
#include "observing_console.h"
#include "png_image.h"
#include "test_keys.h"

namespace korvald {
namespace {

// Thrown from a console call to stop the program at the moment a picture is wanted.
using test_support::Stop;

// Runs the whole program on the keys given, and on whatever `onRead` and `onWait` add,
// until one of them throws Stop; returns the screen at that moment.
Screen runUntilStopped(std::initializer_list<std::string_view> keys,
                       const std::function<void(Game&, std::string&)>& onRead,
                       const std::function<void(Game&, float)>& onWait = nullptr) {
  MemoryConsole memory;
  memory.setClock(9 * 3600.0 + 41 * 60, false);  // the same enemies every time
  memory.setIdleLimit(1e9);
  memory.setTimeLimit(3600);
  memory.typeKeys(keys);
  test_support::ObservingConsole console(memory);
  Game game{console};
  console.onRead = [&](std::string& key) { onRead(game, key); };
  if (onWait) console.onWait = [&](float count) { onWait(game, count); };
  try {
    game.startUp();
  } catch (const Stop&) {
  } catch (const ProgramExit&) {
    std::cerr << "the program ended before the picture\n";
  } catch (const ScriptEnded&) {
    std::cerr << "the picture's moment never came\n";
  }
  return memory.screen();
}

// The title with its markers in their first frame.
Screen titleScreen() {
  int reads = 0;
  return runUntilStopped({"c"}, [&](Game&, std::string&) {
    if (++reads == 3) throw Stop{};  // the prompt's read, then two of the spinner's
  });
}

// The menu with the configure notice under it.
Screen menuScreen() {
  return runUntilStopped({"c", " ", "5"}, [](Game&, std::string& key) {
    if (key.empty()) throw Stop{};
  });
}

// A game some way in: a player that steers under the enemy and fires, stopped while a beam
// is on its way up.
Screen gameScreen() {
  int beamRows = 0;
  bool lastShotStarted = false;
  auto steer = [&](Game& game, std::string& key) {
    const GameState& s = game.state;
    if (!key.empty() || s.enemySpriteA[0].empty()) return;
    // The centre of the enemy as drawn, which is one column behind enemyX.
    const float enemyCentre = s.enemyDirection == 1 ? s.enemyX + 8 : s.enemyX + 10;
    const float beam = s.shipX + 4;
    // Assigned from strings, not literals: GCC 12 warns falsely on a literal here.
    static const std::string kLeft = "4", kRight = "6", kFire = " ";
    if (beam < enemyCentre - 2)
      key = kRight;
    else if (beam > enemyCentre + 2)
      key = kLeft;
    else
      key = kFire;
    if (key == " " && s.points >= 70) lastShotStarted = true;
  };
  auto watchBeam = [&](Game& game, float count) {
    if (lastShotStarted && count == game.state.beamDelay && ++beamRows == 10) throw Stop{};
  };
  return runUntilStopped({"c", " ", "1"}, steer, watchBeam);
}

// A monitor shows the 720x400 picture at 4:3. Each pixel takes the picture's pixel under its
// centre, as the window's Scaler does, so the glyphs stay sharp.
constexpr int kShownWidth = 960;
constexpr int kShownHeight = 720;

std::vector<int> centres(int count, int sourceCount) {
  std::vector<int> map(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    map[static_cast<std::size_t>(i)] = (2 * i + 1) * sourceCount / (2 * count);
  return map;
}

RgbImage atFourByThree(const std::vector<std::uint32_t>& picture) {
  const std::vector<int> columns = centres(kShownWidth, vga::kWidth);
  const std::vector<int> rows = centres(kShownHeight, vga::kHeight);
  RgbImage shown{kShownWidth, kShownHeight, {}};
  shown.pixels.reserve(static_cast<std::size_t>(kShownWidth) * kShownHeight);
  for (const int row : rows) {
    for (const int column : columns) {
      shown.pixels.push_back(
          picture[static_cast<std::size_t>(row) * vga::kWidth + static_cast<std::size_t>(column)]);
    }
  }
  return shown;
}

bool write(const std::string& path, const Screen& screen) {
  try {
    writePng(path, atFourByThree(rasterize(screen, true, kVgaRomFont)));
    return true;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return false;
  }
}

}  // namespace
}  // namespace korvald

int main(int argc, char** argv) {
  using namespace korvald;
  if (argc != 2) {
    std::cerr << "usage: korvald_screens DIRECTORY\n";
    return 2;
  }
  const std::string directory = argv[1];
  const Screen title = titleScreen();
  const Screen menu = menuScreen();
  const Screen game = gameScreen();
  const bool ok = write(directory + "/title.png", title) && write(directory + "/menu.png", menu) &&
                  write(directory + "/game.png", game);
  return ok ? 0 : 1;
}

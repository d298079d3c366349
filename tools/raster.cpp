// The VGA picture of the program at the point where it waits for a key after a key script:
// the program runs on a memory console with the keys typed ahead, and once it has used them
// up and waited, its screen is drawn as the window and the page draw it. Tests compare
// what a window or a page shows with this picture.
//
//   korvald_raster [--blink-hidden] KEYS OUT.png   each character of KEYS is one key
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "game/game.h"
#include "machine/memory_console.h"
#include "machine/vga_font.h"
#include "png_image.h"

int main(int argc, char** argv) {
  using namespace korvald;
  bool blinkShown = true;
  int first = 1;
  if (argc > 1 && std::string_view(argv[1]) == "--blink-hidden") {
    blinkShown = false;
    first = 2;
  }
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: korvald_raster [--blink-hidden] KEYS OUT.png\n");
    return 2;
  }
  MemoryConsole console;
  console.typeText(argv[first]);
  console.setIdleLimit(1.0);
  try {
    Game game(console);
    game.startUp();
  } catch (const ScriptEnded&) {
  } catch (const ProgramExit&) {
  }
  try {
    writePng(argv[first + 1],
             {vga::kWidth, vga::kHeight, rasterize(console.screen(), blinkShown, kVgaRomFont)});
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korvald_raster: %s\n", error.what());
    return 1;
  }
  return 0;
}

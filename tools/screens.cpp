// Renders the game's real screens to SVG for the README: the program runs on a memory
// console with scripted keys until the moment wanted, and the 80x25 cells are drawn with
// the VGA palette. Blocks, shades and box lines are drawn as shapes so that they join
// without gaps in any font; every other glyph is text.
//
//   korvald_screens DIRECTORY   writes title.svg, menu.svg and game.svg there
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/ui/observing_console.h"
#include "machine/cp437.h"
#include "machine/memory_console.h"
#include "machine/vga_palette.h"
#include "test_keys.h"

namespace korvald {
namespace {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
constexpr double kStroke = 1.6;
constexpr double kDouble = 2.5;  // half the distance between the lines of a double line

// A VGA colour code as an SVG colour, from the palette the terminal's truecolor uses.
std::string svgColour(int color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(vgaRgb(color)));
  return text;
}

struct Point {
  double x, y;
};
using Polyline = std::vector<Point>;

// The box-drawing glyphs the game shows, as lines within one cell.
std::vector<Polyline> boxLines(char32_t glyph) {
  const double w = kCellWidth, h = kCellHeight, cx = w / 2, cy = h / 2, d = kDouble;
  const Polyline horizontal{{0, cy}, {w, cy}};
  const Polyline vertical{{cx, 0}, {cx, h}};
  const Polyline leftDouble{{cx - d, 0}, {cx - d, h}};
  const Polyline rightDouble{{cx + d, 0}, {cx + d, h}};
  switch (glyph) {
    case U'─':
      return {horizontal};
    case U'│':
      return {vertical};
    case U'┼':
      return {horizontal, vertical};
    case U'┌':
      return {{{w, cy}, {cx, cy}, {cx, h}}};
    case U'┐':
      return {{{0, cy}, {cx, cy}, {cx, h}}};
    case U'└':
      return {{{cx, 0}, {cx, cy}, {w, cy}}};
    case U'┘':
      return {{{cx, 0}, {cx, cy}, {0, cy}}};
    case U'═':
      return {{{0, cy - d}, {w, cy - d}}, {{0, cy + d}, {w, cy + d}}};
    case U'║':
      return {leftDouble, rightDouble};
    case U'╔':
      return {{{w, cy - d}, {cx - d, cy - d}, {cx - d, h}},
              {{w, cy + d}, {cx + d, cy + d}, {cx + d, h}}};
    case U'╗':
      return {{{0, cy - d}, {cx + d, cy - d}, {cx + d, h}},
              {{0, cy + d}, {cx - d, cy + d}, {cx - d, h}}};
    case U'╚':
      return {{{cx - d, 0}, {cx - d, cy + d}, {w, cy + d}},
              {{cx + d, 0}, {cx + d, cy - d}, {w, cy - d}}};
    case U'╝':
      return {{{cx + d, 0}, {cx + d, cy + d}, {0, cy + d}},
              {{cx - d, 0}, {cx - d, cy - d}, {0, cy - d}}};
    case U'╟':
      return {leftDouble, rightDouble, {{cx + d, cy}, {w, cy}}};
    case U'╢':
      return {leftDouble, rightDouble, {{0, cy}, {cx - d, cy}}};
    case U'╓':
      return {{{cx - d, cy}, {w, cy}}, {{cx - d, cy}, {cx - d, h}}, {{cx + d, cy}, {cx + d, h}}};
    case U'╖':
      return {{{0, cy}, {cx + d, cy}}, {{cx - d, cy}, {cx - d, h}}, {{cx + d, cy}, {cx + d, h}}};
    default:
      return {};
  }
}

struct Box {
  double x, y, width, height, opacity;
};

// Block and shade glyphs as filled parts of the cell.
bool blockShape(char32_t glyph, Box& box) {
  const double w = kCellWidth, h = kCellHeight;
  switch (glyph) {
    case U'█':
      box = {0, 0, w, h, 1};
      return true;
    case U'▀':
      box = {0, 0, w, h / 2, 1};
      return true;
    case U'▄':
      box = {0, h / 2, w, h / 2, 1};
      return true;
    case U'▌':
      box = {0, 0, w / 2, h, 1};
      return true;
    case U'▐':
      box = {w / 2, 0, w / 2, h, 1};
      return true;
    case U'░':
      box = {0, 0, w, h, 0.25};
      return true;
    case U'▒':
      box = {0, 0, w, h, 0.5};
      return true;
    case U'▓':
      box = {0, 0, w, h, 0.75};
      return true;
    default:
      return false;
  }
}

std::string escaped(const std::string& utf8) {
  std::string out;
  for (const char c : utf8) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

std::string renderSvg(const Screen& screen) {
  std::ostringstream svg;
  const int width = Screen::kColumns * kCellWidth;
  const int height = Screen::kRows * kCellHeight;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\">\n";

  // Backgrounds, one rectangle per run of a colour along a row.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns;) {
      const int background = screen.cell(row, column).background;
      int end = column;
      while (end <= Screen::kColumns && screen.cell(row, end).background == background) ++end;
      svg << "<rect x=\"" << (column - 1) * kCellWidth << "\" y=\"" << (row - 1) * kCellHeight
          << "\" width=\"" << (end - column) * kCellWidth << "\" height=\"" << kCellHeight
          << "\" fill=\"" << svgColour(background) << "\"/>\n";
      column = end;
    }
  }

  // Glyphs: shapes for blocks, shades and lines, text for the rest.
  svg << "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"16\" "
         "text-anchor=\"middle\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\">\n";
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.cell(row, column);
      const char32_t glyph = cp437::toUnicode(cell.code);
      if (glyph == U' ' || cell.code == 0) continue;
      const std::string colour = svgColour(cell.foreground);
      const double x = (column - 1) * kCellWidth;
      const double y = (row - 1) * kCellHeight;
      Box box{};
      if (blockShape(glyph, box)) {
        svg << "<rect x=\"" << x + box.x << "\" y=\"" << y + box.y << "\" width=\"" << box.width
            << "\" height=\"" << box.height << "\" fill=\"" << colour << "\"";
        if (box.opacity < 1) svg << " fill-opacity=\"" << box.opacity << "\"";
        svg << "/>\n";
        continue;
      }
      const auto lines = boxLines(glyph);
      if (!lines.empty()) {
        for (const Polyline& line : lines) {
          svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << kStroke
              << "\" points=\"";
          for (const Point& p : line) svg << x + p.x << "," << y + p.y << " ";
          svg << "\"/>\n";
        }
        continue;
      }
      std::string utf8;
      cp437::appendUtf8(utf8, glyph);
      svg << "<text x=\"" << x + kCellWidth / 2.0 << "\" y=\"" << y + kCellHeight * 0.75
          << "\" fill=\"" << colour << "\">" << escaped(utf8) << "</text>\n";
    }
  }
  svg << "</g>\n</svg>\n";
  return svg.str();
}

using testing::Stop;  // thrown at the moment a picture is wanted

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
  testing::ObservingConsole console(memory);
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

bool write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) std::cerr << "cannot write " << path << "\n";
  return static_cast<bool>(out);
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
  const bool ok = write(directory + "/title.svg", renderSvg(title)) &&
                  write(directory + "/menu.svg", renderSvg(menu)) &&
                  write(directory + "/game.svg", renderSvg(game));
  return ok ? 0 : 1;
}

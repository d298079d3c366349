#include "platform/terminal/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "machine/cp437.h"

namespace korvald {
namespace {

// A terminal that understands exactly the sequences a renderer may use, so that a frame can
// be checked by its effect. Anything else fails the test.
class ModelTerminal {
 public:
  struct Glyph {
    std::uint8_t code = ' ';  // CP437, or on a 7-bit terminal the byte written
    int foreground = -1;
    int background = -1;
    bool blink = false;
    bool lineDrawing = false;
  };

  // Where the cursor goes once a glyph is written in the last column. Most terminals leave
  // it there and wrap only when the next glyph comes (a move in between undoes the wrap);
  // some wrap at once. Either way the last row scrolls up when the cursor wraps off it.
  enum class Wrap { Deferred, Eager };

  // A terminal of 80x25 unless said otherwise.
  explicit ModelTerminal(int rows = 25, int columns = 80, Wrap wrap = Wrap::Deferred)
      : cells_(static_cast<std::size_t>(rows * columns)),
        rows_(rows),
        columns_(columns),
        wrap_(wrap) {}

  // A terminal that takes 7-bit bytes only, with the DEC line-drawing set.
  static ModelTerminal sevenBit() {
    ModelTerminal terminal;
    terminal.sevenBit_ = true;
    return terminal;
  }
  // After each frame the terminal is back in its ASCII set, and wraps as it did.
  bool inLineDrawing() const { return lineDrawing_; }
  bool wraps() const { return autowrap_; }

  void apply(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[pos]);
      if (byte == 0x1B && pos + 2 < bytes.size() && bytes[pos + 1] == '(') {
        ASSERT_TRUE(bytes[pos + 2] == '0' || bytes[pos + 2] == 'B') << "unknown character set";
        lineDrawing_ = bytes[pos + 2] == '0';
        pos += 3;
        continue;
      }
      if (byte == 0x1B) {
        ASSERT_LT(pos + 1, bytes.size());
        ASSERT_EQ(bytes[pos + 1], '[');
        std::size_t end = pos + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        control(bytes.substr(pos + 2, end - pos - 2), bytes[end]);
        pos = end + 1;
        continue;
      }
      ASSERT_GE(byte, 0x20) << "control byte in a frame";
      if (sevenBit_) {
        ASSERT_LT(byte, 0x80) << "8-bit byte for a 7-bit terminal";
        put({static_cast<std::uint8_t>(byte), foreground_, background_, blink_, lineDrawing_});
        ++pos;
        continue;
      }
      ASSERT_FALSE(lineDrawing_) << "line drawing chosen on a UTF-8 terminal";
      char32_t point = byte;
      int extra = byte < 0x80 ? 0 : byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
      if (extra > 0) point = byte & (0x3F >> extra);
      for (++pos; extra > 0; --extra, ++pos) point = (point << 6) | (bytes[pos] & 0x3F);
      const auto code = cp437::fromUnicode(point);
      ASSERT_TRUE(code.has_value()) << "glyph without a CP437 code";
      put({*code, foreground_, background_, blink_});
    }
  }

  const Glyph& glyph(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // The cell as the player sees it; blanks show only their background, and a full block
  // that does not blink only its foreground.
  Cell seen(int row, int column) const {
    const Glyph& g = glyph(row, column);
    EXPECT_GE(g.background, 0) << "cell " << row << "," << column << " in the default colour";
    if (!sevenBit_ && g.code == 0xDB && !g.blink) {
      return Cell{' ', 0, static_cast<std::uint8_t>(g.foreground), false};
    }
    const bool blank = g.code == ' ' || (g.code == 0xFF && !sevenBit_);
    return Cell{blank ? std::uint8_t{' '} : g.code,
                static_cast<std::uint8_t>(blank ? 0 : g.foreground),
                static_cast<std::uint8_t>(g.background), !blank && g.blink};
  }

 private:
  static int number(std::string_view text) {
    int value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    return value;
  }
  static std::vector<int> numbers(std::string_view params) {
    std::vector<int> values;
    std::size_t from = 0;
    while (from <= params.size()) {
      const std::size_t to = std::min(params.find(';', from), params.size());
      values.push_back(to == from ? -1 : number(params.substr(from, to - from)));
      from = to + 1;
    }
    return values;
  }
  static int vgaOfAnsi(int ansi) {
    static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return map[ansi];
  }
  static int vgaOfRgb(int r, int g, int b) {
    // The VGA's sixteen colours written out here, not taken from the renderer's table, so
    // that a wrong entry there shows. Brown (6) has half the green of dark yellow.
    static const int palette[16][3] = {
        {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
        {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
        {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
        {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
    };
    for (int color = 0; color < 16; ++color) {
      const int* rgb = palette[color];
      if (rgb[0] == r && rgb[1] == g && rgb[2] == b) return color;
    }
    ADD_FAILURE() << "colour outside the VGA palette";
    return 0;
  }

  // Writes a glyph where the cursor is and moves the cursor on, wrapping as the terminal does.
  void put(const Glyph& glyph) {
    if (wrapPending_) newLine();
    ASSERT_TRUE(row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_)
        << "written off the terminal";
    at(row_, column_) = glyph;
    if (column_ < columns_) {
      ++column_;
    } else if (!autowrap_) {
      // The cursor stays in the last column, and the next glyph goes there too.
    } else if (wrap_ == Wrap::Eager) {
      newLine();
    } else {
      wrapPending_ = true;
    }
  }
  void newLine() {
    wrapPending_ = false;
    column_ = 1;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    // Off the last row: everything goes up a row.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(cells_.size() + static_cast<std::size_t>(columns_),
                  Glyph{' ', foreground_, background_, false});
  }

  void control(std::string_view params, char final) {
    if (params == "?2026") return;
    if (params == "?7") {
      ASSERT_TRUE(final == 'h' || final == 'l');
      autowrap_ = final == 'h';
      return;
    }
    const auto n = numbers(params);
    const int first = n[0] == -1 ? 1 : n[0];
    // Every move stays on the terminal, and a wrap that has not happened yet never will.
    if (final == 'H' || final == 'C' || final == 'B' || final == 'G') wrapPending_ = false;
    switch (final) {
      case 'H':
        row_ = std::min(first, rows_);
        column_ = std::min(n.size() > 1 && n[1] != -1 ? n[1] : 1, columns_);
        return;
      case 'C':
        column_ = std::min(column_ + first, columns_);
        return;
      case 'B':
        row_ = std::min(row_ + first, rows_);
        return;
      case 'G':
        column_ = std::min(first, columns_);
        return;
      case 'J':
        ASSERT_EQ(n[0], 2);
        for (auto& g : cells_) g = Glyph{' ', foreground_, background_, false};
        return;
      case 'm':
        break;
      default:
        FAIL() << "unexpected sequence ending in " << final;
    }
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i] == -1 ? 0 : n[i];
      if (p == 0) {
        foreground_ = background_ = -1;
        blink_ = false;
      } else if (p >= 30 && p <= 37) {
        foreground_ = vgaOfAnsi(p - 30);
      } else if (p >= 90 && p <= 97) {
        foreground_ = 8 + vgaOfAnsi(p - 90);
      } else if (p >= 40 && p <= 47) {
        background_ = vgaOfAnsi(p - 40);
      } else if (p >= 100 && p <= 107) {
        background_ = 8 + vgaOfAnsi(p - 100);
      } else if (p == 5 || p == 25) {
        blink_ = p == 5;
      } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        (p == 38 ? foreground_ : background_) = vgaOfRgb(n[i + 2], n[i + 3], n[i + 4]);
        i += 4;
      } else {
        FAIL() << "unexpected SGR " << p;
      }
    }
  }

  Glyph& at(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }

  std::vector<Glyph> cells_;
  int rows_;
  int columns_;
  Wrap wrap_;
  bool wrapPending_ = false;
  bool autowrap_ = true;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = -1;
  int background_ = -1;
  bool blink_ = false;
  bool sevenBit_ = false;
  bool lineDrawing_ = false;
};

// A blank shows only its background.
Cell blanked(const Cell& cell) {
  const bool blank = cell.code == ' ' || cell.code == 0 || cell.code == 0xFF;
  return blank ? Cell{' ', 0, cell.background, false} : cell;
}

// What the player sees of a cell on a UTF-8 terminal: a full block that does not blink
// shows only its foreground, as a blank of that colour would.
Cell looks(const Cell& cell) {
  if (cell.code == 0xDB && !cell.blink) return Cell{' ', 0, cell.foreground, false};
  return blanked(cell);
}

// The terminal shows the screen `rowOffset` rows down and `columnOffset` columns right,
// and around it nothing but blanks in the terminal's own colours.
void expectShows(const ModelTerminal& terminal, const Screen& screen, const char* when,
                 int rowOffset = 0, int columnOffset = 0) {
  for (int row = 1; row <= terminal.rows(); ++row) {
    for (int column = 1; column <= terminal.columns(); ++column) {
      const int screenRow = row - rowOffset;
      const int screenColumn = column - columnOffset;
      if (screenRow < 1 || screenRow > 25 || screenColumn < 1 || screenColumn > 80) {
        const auto& glyph = terminal.glyph(row, column);
        ASSERT_TRUE(glyph.code == ' ' && glyph.background == -1)
            << when << ": drawn outside the screen at " << row << "," << column;
        continue;
      }
      ASSERT_EQ(terminal.seen(row, column), looks(screen.cell(screenRow, screenColumn)))
          << when << " at " << screenRow << "," << screenColumn;
    }
  }
}

// On a 7-bit terminal: the colours and blinking as the screen has them, and each glyph as
// its stand-in; a full block that does not blink is a blank of its colour, as in UTF-8.
void expectShowsInSevenBits(const ModelTerminal& terminal, const Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell wanted = looks(screen.cell(row, column));
      const Cell seen = terminal.seen(row, column);
      const auto& glyph = terminal.glyph(row, column);
      const cp437::SevenBitGlyph standIn = cp437::toSevenBit(wanted.code);
      const bool blank = wanted.code == ' ' || standIn.character == ' ';
      ASSERT_EQ(seen.background, wanted.background) << row << "," << column;
      if (blank) {
        ASSERT_EQ(glyph.code, ' ') << row << "," << column;
        continue;
      }
      ASSERT_EQ(glyph.code, static_cast<std::uint8_t>(standIn.character)) << row << "," << column;
      ASSERT_EQ(glyph.lineDrawing, standIn.lineDrawing) << row << "," << column;
      ASSERT_EQ(seen.foreground, wanted.foreground) << row << "," << column;
      ASSERT_EQ(seen.blink, wanted.blink) << row << "," << column;
    }
  }
}

std::string wrapped(std::string_view body) {
  return "\x1b[?2026h" + std::string(body) + "\x1b[?2026l";
}

TEST(Renderer, FirstFrameClearsAndDrawsEveryCell) {
  Screen screen;
  Renderer renderer;
  const std::string frame = renderer.frame(screen);
  const std::string start = "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J";
  EXPECT_EQ(frame.substr(0, start.size()), start);
  ModelTerminal terminal;
  terminal.apply(frame);
  expectShows(terminal, screen, "first frame");
}

TEST(Renderer, NothingIsWrittenWhenNothingChanged) {
  Screen screen;
  Renderer renderer;
  renderer.frame(screen);
  EXPECT_EQ(renderer.frame(screen), "");
  // Revised, but every cell looks the same: still nothing.
  screen.locate(3, 3);
  screen.print("   ", false);
  EXPECT_EQ(renderer.frame(screen), "");
}

TEST(Renderer, OneChangedCellIsOneMoveOneColourAndOneGlyph) {
  struct Case {
    ColorMode mode;
    int foreground, background;
    std::string_view text;
    std::string expected;
  };
  const Case cases[] = {
      // VGA 14 (yellow) is bright ANSI 3, VGA 1 (blue) is ANSI 4.
      {ColorMode::Ansi16, 14, 1, "A", wrapped("\x1b[5;10H\x1b[93;44mA")},
      // Unchanged background: only the foreground is set; CP437 0xB2 written as UTF-8.
      {ColorMode::Ansi16, 4, 0, "\xb2", wrapped("\x1b[5;10H\x1b[31m\xe2\x96\x93")},
      // Blinking yellow: foreground 30 is 14 blinking.
      {ColorMode::Ansi16, 30, 0, "*", wrapped("\x1b[5;10H\x1b[93;5m*")},
      {ColorMode::TrueColor, 6, 2, "x", wrapped("\x1b[5;10H\x1b[38;2;170;85;0;48;2;0;170;0mx")},
  };
  for (const auto& c : cases) {
    Screen screen;
    Renderer renderer(c.mode);
    renderer.frame(screen);
    // The first frame drew only blanks, so it set a background (black) and no foreground.
    screen.locate(5, 10);
    screen.setColor(c.foreground, c.background);
    screen.print(c.text, false);
    EXPECT_EQ(renderer.frame(screen), c.expected) << c.foreground << "/" << c.background;
  }
}

TEST(Renderer, NearbyChangesUseShortMoves) {
  Screen screen;
  Renderer renderer;
  renderer.frame(screen);
  screen.locate(7, 20);
  screen.print("a", false);
  screen.locate(7, 22);  // one cell on: writing the blank between again is cheapest
  screen.print("b", false);
  screen.locate(7, 40);  // far on the same row: a relative move
  screen.print("c", false);
  screen.locate(8, 41);  // the next row, right under the cursor
  screen.print("d", false);
  EXPECT_EQ(renderer.frame(screen), wrapped("\x1b[7;20H\x1b[37ma b\x1b[17Cc\x1b[Bd"));
}

TEST(Renderer, AShipMoveWritesOnlyItsChangedCells) {
  Screen screen;
  Renderer renderer;
  screen.setColor(15, 1);
  screen.clear();
  screen.locate(20, 10);
  screen.print(" \xdc\xdb\xdc ", false);
  renderer.frame(screen);
  screen.locate(20, 11);  // one column right, with its blank first and last
  screen.print(" \xdc\xdb\xdc ", false);
  const std::string frame = renderer.frame(screen);
  // Cells 11..14 change (15 stays a blank of the same background), in the colours the
  // first frame left set; the full block goes as a blank of its white.
  EXPECT_EQ(frame, wrapped("\x1b[20;11H \xe2\x96\x84\x1b[107m \x1b[44m\xe2\x96\x84"));
}

TEST(Renderer, InvalidateRepaintsEverything) {
  Screen screen;
  screen.setColor(2, 4);
  screen.clear();
  Renderer renderer;
  renderer.frame(screen);
  renderer.invalidate();
  ModelTerminal terminal;  // a terminal that lost what it showed
  terminal.apply(renderer.frame(screen));
  expectShows(terminal, screen, "after invalidate");
}

TEST(Renderer, ASevenBitTerminalGetsLineDrawingAndAsciiStandIns) {
  Screen screen;
  Renderer renderer(ColorMode::Ansi16, Charset::SevenBit);
  const std::string first = renderer.frame(screen);
  EXPECT_NE(first.find("\x1b[2J\x1b(B"), std::string::npos) << "the ASCII set chosen at once";
  screen.locate(5, 10);
  screen.print("\xc9\xcd\xbb\x82", false);  // ╔═╗ é
  // The box in the line-drawing set, then ASCII.
  EXPECT_EQ(renderer.frame(screen), wrapped("\x1b[5;10H\x1b[37m\x1b(0lqk\x1b(Be"));
  screen.locate(6, 10);
  screen.print("\xb1", false);  // ▒ ends a frame in the line-drawing set: back to ASCII
  EXPECT_EQ(renderer.frame(screen), wrapped("\x1b[6;10H\x1b(0a\x1b(B"));
}

// A full block that does not blink goes as a blank of its colour (bright colours as
// bright backgrounds), so that no terminal draws a seam under a row of them and a 7-bit
// terminal shows no field of '#'; a blinking one stays a glyph (its stand-in in 7 bits).
TEST(Renderer, AFullBlockIsSentAsABlankOfItsColourUnlessItBlinks) {
  struct Case {
    const char* name;
    ColorMode mode;
    Charset charset;
    int foreground;  // 16 and up blink
    std::string_view bytes;
  };
  const Case cases[] = {
      {"dark", ColorMode::Ansi16, Charset::Utf8, 4, "\x1b[5;10H\x1b[41m "},
      {"bright", ColorMode::Ansi16, Charset::Utf8, 14, "\x1b[5;10H\x1b[103m "},
      {"24-bit", ColorMode::TrueColor, Charset::Utf8, 14, "\x1b[5;10H\x1b[48;2;255;255;85m "},
      {"blinking", ColorMode::Ansi16, Charset::Utf8, 14 + 16,
       "\x1b[5;10H\x1b[93;44;5m\xe2\x96\x88"},
      {"7-bit", ColorMode::Ansi16, Charset::SevenBit, 14, "\x1b[5;10H\x1b[103m "},
      {"7-bit, 24-bit", ColorMode::TrueColor, Charset::SevenBit, 4,
       "\x1b[5;10H\x1b[48;2;170;0;0m "},
      {"7-bit blinking", ColorMode::Ansi16, Charset::SevenBit, 14 + 16, "\x1b[5;10H\x1b[93;44;5m#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    Renderer renderer(c.mode, c.charset);
    renderer.frame(screen);
    screen.locate(5, 10);
    screen.setColor(c.foreground, 1);
    screen.print("\xdb", false);
    EXPECT_EQ(renderer.frame(screen), wrapped(c.bytes));
  }
}

// Blocks amid glyphs and blanks: the colours sent are only the changes, the cursor's
// rewrite over a block shown as a blank keeps its colour, and the model shows the screen.
TEST(Renderer, BlocksAmidGlyphsKeepTheColoursInStep) {
  Screen screen;
  Renderer renderer;
  ModelTerminal terminal;
  terminal.apply(renderer.frame(screen));
  screen.locate(5, 10);
  screen.setColor(14, 1);
  screen.print("A\xdb\xdb B\xdb", false);
  std::string frame = renderer.frame(screen);
  EXPECT_EQ(frame, wrapped("\x1b[5;10H\x1b[93;44mA\x1b[103m  \x1b[44m B\x1b[103m "));
  terminal.apply(frame);
  expectShows(terminal, screen, "blocks drawn");
  // Two blocks in front, then a change two cells past them: the blocks between are
  // written again as blanks, in the colour already set, as the shortest way there.
  screen.locate(5, 9);
  screen.print("\xdb\xdb", false);
  screen.locate(5, 13);
  screen.print("C", false);
  frame = renderer.frame(screen);
  EXPECT_EQ(frame, wrapped("\x1b[9G    \x1b[44mC"));
  terminal.apply(frame);
  expectShows(terminal, screen, "around the blocks");
  EXPECT_EQ(terminal.glyph(5, 11).code, ' ');
  EXPECT_EQ(terminal.glyph(5, 11).background, 14);
}

// Cells in the last column, one under the other, and the last cell of all: after each the
// cursor is wherever the terminal's wrap put it, at once or not, on the screen's last row
// or below it, and the next cell still lands on its own row.
TEST(Renderer, CellsAfterTheLastColumnLandOnTheirRowsHoweverTheTerminalWraps) {
  using Wrap = ModelTerminal::Wrap;
  for (const Wrap wrap : {Wrap::Deferred, Wrap::Eager}) {
    for (const int rowOffset : {0, 7}) {
      SCOPED_TRACE(std::string(wrap == Wrap::Eager ? "eager" : "deferred") + " wrap, " +
                   std::to_string(rowOffset) + " rows down");
      Screen screen;
      Renderer renderer;
      renderer.setOffset(rowOffset, 0);
      ModelTerminal terminal(25 + 2 * rowOffset, 80, wrap);
      terminal.apply(renderer.frame(screen));
      expectShows(terminal, screen, "first frame", rowOffset);
      screen.setColor(14, 1);
      for (const int row : {5, 6, 8, 24, 25}) {
        screen.locate(row, 80);
        screen.print("x", false);
      }
      screen.locate(9, 1);
      screen.print("y", false);
      terminal.apply(renderer.frame(screen));
      expectShows(terminal, screen, "the last column", rowOffset);
      screen.setColor(2, 4);
      screen.clear();  // every cell again, the last one last
      terminal.apply(renderer.frame(screen));
      expectShows(terminal, screen, "every cell", rowOffset);
      EXPECT_TRUE(terminal.wraps());
    }
  }
}

// Random drawing, frame after frame, in both colour modes, in terminals that wrap at once
// or later, and with the screen in the corner or in the middle of a larger terminal (120x40,
// and one so wide its columns take three digits; one as narrow as the screen): the model
// terminal must always show what the screen holds, where it goes.
TEST(Renderer, RandomChangesKeepTheTerminalInStepWithTheScreen) {
  struct Offset {
    int rows, columns;
  };
  using Wrap = ModelTerminal::Wrap;
  for (const Wrap wrap : {Wrap::Deferred, Wrap::Eager}) {
    for (const ColorMode mode : {ColorMode::Ansi16, ColorMode::TrueColor}) {
      for (const Offset offset : {Offset{0, 0}, Offset{7, 0}, Offset{7, 20}, Offset{3, 100}}) {
        SCOPED_TRACE(std::to_string(offset.rows) + "," + std::to_string(offset.columns) +
                     (wrap == Wrap::Eager ? ", eager wrap" : ""));
        std::mt19937 random(7);
        Screen screen;
        screen.setTextWindow(1, 25);
        Renderer renderer(mode);
        renderer.setOffset(offset.rows, offset.columns);
        ModelTerminal terminal(25 + 2 * offset.rows, 80 + 2 * offset.columns, wrap);
        for (int frame = 0; frame < 300; ++frame) {
          const int changes = static_cast<int>(random() % 8);
          for (int n = 0; n < changes; ++n) {
            screen.setColor(static_cast<int>(random() % 32), static_cast<int>(random() % 16));
            if (random() % 40 == 0) {
              screen.clear();
              continue;
            }
            screen.locate(static_cast<int>(1 + random() % 25), static_cast<int>(1 + random() % 80));
            std::string text(random() % 12, ' ');
            // Full blocks often, as the title and the playfield have them.
            for (char& c : text) {
              c = static_cast<char>(random() % 3 == 0   ? ' '
                                    : random() % 4 == 0 ? 0xDB
                                                        : random() % 256);
            }
            screen.print(text, random() % 2 == 0);
          }
          terminal.apply(renderer.frame(screen));
          expectShows(terminal, screen, "random frame", offset.rows, offset.columns);
          if (testing::Test::HasFatalFailure()) return;
        }
      }
    }
  }
}

// In a 120x40 terminal the screen sits 7 rows down and 20 columns right; frames still
// write only what changed, and nothing at all when nothing did.
TEST(Renderer, AnOffsetPlacesTheScreenAndFramesStayMinimal) {
  Screen screen;
  screen.locate(1, 1);
  screen.print("Moniter Type:", false);
  Renderer renderer;
  renderer.setOffset(7, 20);
  ModelTerminal terminal(40, 120);
  terminal.apply(renderer.frame(screen));
  expectShows(terminal, screen, "first frame", 7, 20);
  EXPECT_EQ(renderer.frame(screen), "");
  renderer.setOffset(7, 20);  // the same place again: nothing to repaint
  EXPECT_EQ(renderer.frame(screen), "");
  screen.locate(5, 10);
  screen.setColor(14, 1);
  screen.print("A", false);
  // The move counts in the terminal's rows and columns; the colours as without an offset.
  EXPECT_EQ(renderer.frame(screen), wrapped("\x1b[12;30H\x1b[93;44mA"));
  screen.locate(5, 1);  // back along the row: a column move, in the terminal's columns
  screen.print("B", false);
  EXPECT_EQ(renderer.frame(screen), wrapped("\x1b[21GB"));
}

// A resize moves the middle: the next frame clears and draws every cell in the new place.
TEST(Renderer, ANewOffsetRepaintsInTheNewPlace) {
  Screen screen;
  screen.setColor(2, 4);
  screen.clear();
  screen.locate(25, 80);
  screen.print("z", false);
  Renderer renderer;
  renderer.setOffset(7, 20);
  ModelTerminal wide(40, 120);
  wide.apply(renderer.frame(screen));
  renderer.setOffset(2, 10);
  const std::string frame = renderer.frame(screen);
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  ModelTerminal smaller(30, 100);
  smaller.apply(frame);
  expectShows(smaller, screen, "after the resize", 2, 10);
  renderer.setOffset(0, 0);
  ModelTerminal corner;
  corner.apply(renderer.frame(screen));
  expectShows(corner, screen, "back in the corner");
}

TEST(Renderer, RandomChangesKeepASevenBitTerminalInStepWithTheScreen) {
  std::mt19937 random(11);
  Screen screen;
  screen.setTextWindow(1, 25);
  Renderer renderer(ColorMode::Ansi16, Charset::SevenBit);
  ModelTerminal terminal = ModelTerminal::sevenBit();
  for (int frame = 0; frame < 300; ++frame) {
    for (int n = static_cast<int>(random() % 8); n > 0; --n) {
      screen.setColor(static_cast<int>(random() % 32), static_cast<int>(random() % 16));
      screen.locate(static_cast<int>(1 + random() % 25), static_cast<int>(1 + random() % 80));
      std::string text(random() % 12, ' ');
      for (char& c : text) c = static_cast<char>(random() % 3 == 0 ? ' ' : random() % 256);
      screen.print(text, random() % 2 == 0);
    }
    terminal.apply(renderer.frame(screen));
    EXPECT_FALSE(terminal.inLineDrawing());
    expectShowsInSevenBits(terminal, screen);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace korvald

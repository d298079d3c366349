// The VGA picture of the screen, checked against pixel rows drawn by hand from the VGA's
// 8x16 ROM font: '#' is the foreground, '.' the background.
#include "machine/vga_raster.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "machine/vga_display.h"
#include "machine/vga_font.h"
#include "machine/vga_palette.h"

namespace korvald {
namespace {

using Rows = std::vector<std::string>;

// The two colours cellPicture tells apart: 0xFFFF55 for yellow and 0x0000AA for blue.
constexpr int kYellow = 14;
constexpr int kBlue = 1;

// The picture of one cell drawn in yellow on blue, as rows of '#' and '.'.
Rows cellPicture(std::uint8_t code, bool blink = false, bool blinkShown = true,
                 const VgaFont& font = kVgaRomFont) {
  // The character goes through a real Screen and the whole screen is rasterized; the one cell is
  // then cut out of the result. A cell away from the corner also puts the row and column
  // arithmetic to the test.
  Screen screen;
  // Adding 16 to a foreground makes it blink without changing its colour.
  screen.setColor(kYellow + (blink ? 16 : 0), kBlue);
  screen.locate(3, 5);
  screen.print(std::string(1, static_cast<char>(code)), false);
  const std::vector<std::uint32_t> pixels = rasterize(screen, blinkShown, font);
  Rows rows;
  for (int y = 0; y < vga::kCellHeight; ++y) {
    std::string row;
    for (int x = 0; x < vga::kCellWidth; ++x) {
      // Row 3 and column 5 are 2 and 4 counted from zero, so the cell starts at pixel row 32 and
      // pixel column 36, which is index 32 * 720 + 36 = 23'076.
      const std::uint32_t pixel =
          pixels[static_cast<std::size_t>((2 * 16 + y) * vga::kWidth + 4 * 9 + x)];
      // Any third colour becomes '?', which matches no expected picture, so a wrong palette entry
      // fails the test instead of passing for background.
      row += pixel == 0xFFFF55 ? '#' : pixel == 0x0000AA ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Sixteen rows of nine background pixels; tests copy it and fill in the rows a glyph covers.
const Rows kBlank(16, ".........");

TEST(VgaRaster, ALetterTakesEightColumnsFromTheFontAndKeepsItsGap) {
  EXPECT_EQ(cellPicture('A'), (Rows{
                                  ".........",
                                  ".........",
                                  "...#.....",
                                  "..###....",
                                  ".##.##...",
                                  "##...##..",
                                  "##...##..",
                                  "#######..",
                                  "##...##..",
                                  "##...##..",
                                  "##...##..",
                                  "##...##..",
                                  ".........",
                                  ".........",
                                  ".........",
                                  ".........",
                              }));
}

TEST(VgaRaster, LineGlyphsRunIntoTheNinthColumnAndOthersDoNot) {
  Rows single = kBlank;
  single[7] = "#########";
  EXPECT_EQ(cellPicture(0xC4), single) << "single horizontal line";
  Rows doubled = kBlank;
  doubled[5] = doubled[7] = "#########";
  EXPECT_EQ(cellPicture(0xCD), doubled) << "double horizontal line";
  EXPECT_EQ(cellPicture(0xB3), Rows(16, "...##....")) << "vertical line";
  // The glyph fills columns 5 to 8 and, its code being in the repeating range, column 9 as well:
  // five pixels where the font has four.
  EXPECT_EQ(cellPicture(0xDE), Rows(16, "....#####")) << "right half block";
  // A shade outside 0xC0..0xDF whose eighth column is set still ends in background.
  Rows shade;
  // Each turn adds two rows, making 16. The first of the pair has its eighth pixel set and its
  // ninth clear, which is what shows that this code does not repeat the column.
  for (int y = 0; y < 8; ++y) {
    shade.push_back(".#.#.#.#.");
    shade.push_back("#.#.#.#..");
  }
  EXPECT_EQ(cellPicture(0xB1), shade);
  // The upper half block, the bomb's glyph, is whole across its nine columns.
  Rows upper = kBlank;
  // Rows 0 to 6 are filled, the other nine stay background.
  for (int y = 0; y < 7; ++y) upper[static_cast<std::size_t>(y)] = "#########";
  EXPECT_EQ(cellPicture(0xDF), upper) << "upper half block";
}

// With a font whose every glyph is its eighth column alone, the ninth column repeats it
// exactly for 0xC0..0xDF: both ends of the range and the codes just outside it.
TEST(VgaRaster, OnlyTheCodesC0ToDFRepeatTheirEighthColumn) {
  VgaFont eighthColumn{};
  // A byte is one row of a glyph with the leftmost pixel in the highest bit, so 0x01 sets the
  // eighth column alone.
  eighthColumn.fill(0x01);
  const Rows repeated(16, ".......##");
  const Rows notRepeated(16, ".......#.");
  EXPECT_EQ(cellPicture(0xBF, false, true, eighthColumn), notRepeated) << "0xBF";
  EXPECT_EQ(cellPicture(0xC0, false, true, eighthColumn), repeated) << "0xC0";
  EXPECT_EQ(cellPicture(0xDF, false, true, eighthColumn), repeated) << "0xDF";
  EXPECT_EQ(cellPicture(0xE0, false, true, eighthColumn), notRepeated) << "0xE0";
}

TEST(VgaRaster, ABlinkingGlyphShowsInOnePhaseAndOnlyItsBackgroundInTheOther) {
  const Rows heart = {".........", ".........", ".........", ".........", ".##.##...", "#######..",
                      "#######..", "#######..", "#######..", ".#####...", "..###....", "...#.....",
                      ".........", ".........", ".........", "........."};
  EXPECT_EQ(cellPicture(0x03, true, true), heart);
  // In the hidden phase the cell keeps its blue background; the glyph alone goes.
  EXPECT_EQ(cellPicture(0x03, true, false), kBlank);
  EXPECT_EQ(cellPicture(0x03, false, false), heart) << "a steady glyph ignores the phase";
  // 16 refreshes of 70 Hz shown, 16 hidden.
  EXPECT_TRUE(vga::blinkShown(0));
  // Both sides of each turn are checked: 0 to 15 shown, 16 to 31 hidden, and 32 starts the cycle
  // again.
  EXPECT_TRUE(vga::blinkShown(15));
  EXPECT_FALSE(vga::blinkShown(16));
  EXPECT_FALSE(vga::blinkShown(31));
  EXPECT_TRUE(vga::blinkShown(32));
  // Seventy refreshes a second: the first turn comes after 16 of them, 0.2286 s in.
  EXPECT_EQ(vga::refreshesIn(999'999'999), 69);
  // Counts completed refreshes, rounding down: a nanosecond short of one second is still 69.
  EXPECT_EQ(vga::refreshesIn(1'000'000'000), 70);
  // 16 refreshes take 228'571'428.57 ns. Rounding up is needed, since a wake-up at ...428 would
  // find 15 refreshes done and the phase not yet turned, as the next two lines confirm.
  EXPECT_EQ(vga::nextBlinkTurn(0), 228'571'429);
  EXPECT_EQ(vga::refreshesIn(vga::nextBlinkTurn(0)), 16);
  EXPECT_EQ(vga::refreshesIn(vga::nextBlinkTurn(0) - 1), 15);
  // Asked at the very moment of a turn, it gives the following one, 32 refreshes in, and not the
  // same moment again; otherwise a caller sleeping until the turn would never get past it.
  EXPECT_EQ(vga::nextBlinkTurn(228'571'429), 457'142'858);
}

TEST(VgaRaster, ColourSixIsBrownAndTheScreenIsSevenHundredTwentyByFourHundred) {
  EXPECT_EQ(vgaRgb(6), 0xAA5500u);
  Screen screen;
  // Foreground and background are the same, so the glyph cannot matter and the first and last
  // pixels must both be brown.
  screen.setColor(6, 6);
  screen.clear();
  const std::vector<std::uint32_t> pixels = rasterize(screen, true, kVgaRomFont);
  ASSERT_EQ(pixels.size(), 720u * 400u);
  EXPECT_EQ(pixels.front(), 0xAA5500u);
  EXPECT_EQ(pixels.back(), 0xAA5500u);
}

// VgaPicture keeps its pixels from one update to the next and redraws parts of them. The full
// rasterize is the reference: after a partial update the two must agree on every pixel.
TEST(VgaPicture, RedrawsOnlyWhatChangedAndBlinkingCellsWhenThePhaseTurns) {
  Screen screen;
  VgaPicture picture(kVgaRomFont);
  // The first update has nothing to build on, so it draws even an untouched screen.
  EXPECT_TRUE(picture.update(screen, true));
  EXPECT_FALSE(picture.update(screen, true)) << "nothing changed";
  // The phase differs from the last update, but with no blinking cell no pixel depends on it.
  EXPECT_FALSE(picture.update(screen, false)) << "nothing blinks";
  EXPECT_FALSE(picture.blinks());
  screen.setColor(kYellow + 16, kBlue);
  screen.locate(10, 40);
  screen.print("\x03", false);
  EXPECT_TRUE(picture.update(screen, false));
  EXPECT_TRUE(picture.blinks());
  EXPECT_EQ(picture.pixels(), rasterize(screen, false, kVgaRomFont));
  EXPECT_TRUE(picture.update(screen, true));
  EXPECT_EQ(picture.pixels(), rasterize(screen, true, kVgaRomFont));
}

TEST(VgaPicture, TurnsTheBlinkOfTheScreenLastBroughtInOnItsOwn) {
  VgaPicture picture(kVgaRomFont);
  Screen screen;
  screen.locate(7, 5);
  screen.print("still", false);
  picture.update(screen, true);
  EXPECT_FALSE(picture.blinks());
  EXPECT_FALSE(picture.turnBlink(false)) << "nothing blinks";
  screen.setColor(kYellow + 16, kBlue);
  screen.locate(20, 70);
  screen.print("go", false);
  // A copy of what the picture is about to take in, to compare with after the screen itself has
  // moved on.
  const Screen shown = screen;
  picture.update(screen, false);
  EXPECT_TRUE(picture.blinks());
  screen.locate(1, 1);
  // The picture has not been updated since, so turning the blink must work from its own record of
  // the cells and not show this text.
  screen.print("not brought in", false);
  EXPECT_FALSE(picture.turnBlink(false)) << "already in that phase";
  ASSERT_TRUE(picture.turnBlink(true));
  EXPECT_EQ(picture.pixels(), rasterize(shown, true, kVgaRomFont));
  // A run is a row, its first column and its last column, both ends included: "go" covers columns
  // 70 and 71.
  EXPECT_EQ(picture.redrawn(), (std::vector<VgaPicture::Run>{{20, 70, 71}}))
      << "only the blinking cells are redrawn";
  screen = shown;
  screen.setColor(7, 0);
  // Prints the same letters over the same cells without blinking; the picture must notice a change
  // of attributes alone and drop its blinking state.
  screen.locate(20, 70);
  screen.print("go", false);
  EXPECT_TRUE(picture.update(screen, true));
  EXPECT_FALSE(picture.blinks()) << "the last blinking cell is gone";
}

TEST(VgaPicture, SaysWhichRunsOfCellsItRedrew) {
  Screen screen;
  VgaPicture picture(kVgaRomFont);
  picture.update(screen, true);
  std::vector<VgaPicture::Run> everything;
  // The first update draws everything, reported as one run of 80 cells for each row.
  for (int row = 1; row <= Screen::kRows; ++row) everything.push_back({row, 1, 80});
  EXPECT_EQ(picture.redrawn(), everything);
  screen.locate(3, 10);
  screen.print("ab", false);
  screen.locate(3, 30);
  screen.print("c", false);
  screen.locate(25, 80);
  screen.print("d", false);
  ASSERT_TRUE(picture.update(screen, true));
  // Two changes in a row are two runs: the cells between them are not drawn again.
  EXPECT_EQ(picture.redrawn(),
            (std::vector<VgaPicture::Run>{{3, 10, 11}, {3, 30, 30}, {25, 80, 80}}));
  // The first run in pixels: column 10 starts at 9 * 9 = 81, row 3 at 2 * 16 = 32, and two cells
  // are 18 wide.
  EXPECT_EQ(picture.redrawn()[0].x(), 81);
  EXPECT_EQ(picture.redrawn()[0].y(), 32);
  EXPECT_EQ(picture.redrawn()[0].width(), 18);
  EXPECT_FALSE(picture.update(screen, true));
  // The list describes the latest update alone, so a caller has to use it before updating again.
  EXPECT_TRUE(picture.redrawn().empty()) << "nothing redrawn the second time";
}

// The display's clock counts refreshes from its own start, whatever the host's clock reads.
TEST(VgaDisplay, BlinksEvery16RefreshesFromItsStartAndWakesOnlyWhenSomethingBlinks) {
  // Chosen so that a mix-up of clocks shows: at 5 seconds a count from zero has reached 350
  // refreshes, 30 into a cycle of 32 and so hidden, while the display at its own start must be in
  // the shown phase.
  constexpr std::int64_t kStart = 5'000'000'123;
  // 16 refreshes at 70 a second, rounded up to the nanosecond by which they are all done.
  constexpr std::int64_t kPhase = 228'571'429;
  VgaDisplay display(kVgaRomFont, kStart);
  EXPECT_TRUE(display.blinkShownAt(kStart));
  EXPECT_TRUE(display.blinkShownAt(kStart + kPhase - 1));
  EXPECT_FALSE(display.blinkShownAt(kStart + kPhase));
  // Twice the rounded phase equals 32 refreshes rounded up, 457'142'858 ns. This does not go on:
  // 48 refreshes round up to 685'714'286, one less than three phases.
  EXPECT_TRUE(display.blinkShownAt(kStart + 2 * kPhase));
  EXPECT_EQ(display.nextBlinkTurn(kStart), kStart + kPhase);
  EXPECT_EQ(display.nextBlinkTurn(kStart + kPhase), kStart + 2 * kPhase);

  Screen screen;
  screen.locate(3, 3);
  screen.print("still", false);
  EXPECT_TRUE(display.show(screen, kStart));
  // With no blinking cell there is no turn to wake for, although nextBlinkTurn still gives one.
  EXPECT_EQ(display.nextChange(kStart), VgaDisplay::kNever) << "nothing blinks";
  EXPECT_FALSE(display.turnBlink(kStart + kPhase));
  screen.setColor(kYellow + 16, kBlue);
  screen.print("go", false);
  // The time passed in picks the phase, so a screen first shown one nanosecond into the second
  // phase is drawn with its blinking glyphs hidden.
  EXPECT_TRUE(display.show(screen, kStart + kPhase + 1));
  EXPECT_FALSE(display.picture().blinkShown());
  EXPECT_EQ(display.picture().pixels(), rasterize(screen, false, kVgaRomFont));
  EXPECT_EQ(display.nextChange(kStart + kPhase + 1), kStart + 2 * kPhase);
  // turnBlink redraws when the phase at the given time differs from the one drawn; a nanosecond
  // before the turn they still agree.
  EXPECT_FALSE(display.turnBlink(kStart + 2 * kPhase - 1)) << "the phase has not turned yet";
  EXPECT_TRUE(display.turnBlink(kStart + 2 * kPhase));
  EXPECT_EQ(display.picture().pixels(), rasterize(screen, true, kVgaRomFont));
}

}  // namespace
}  // namespace korvald

#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents.
// Game texts are byte strings of CP437 codes; these helpers translate at the edges:
// source literals written in UTF-8, the terminal's output, and tests reading the screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvald::cp437 {

// The Unicode code point a CP437 code shows as (code 0 shows as a blank).
char32_t toUnicode(std::uint8_t code);

// The CP437 code that shows as `point`, if there is one.
std::optional<std::uint8_t> fromUnicode(char32_t point);

// UTF-8 text to CP437 codes; a character with no CP437 equivalent becomes "?".
std::string fromUtf8(std::string_view utf8);

// CP437 codes to UTF-8 text.
std::string toUtf8(std::string_view codes);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t point);

// A code's stand-in for a terminal that takes only 7-bit bytes: a character of the DEC
// line-drawing set (the terminal's G0 set switched by ESC ( 0, back by ESC ( B) for the
// box, line and shade glyphs, else the nearest ASCII character.
struct SevenBitGlyph {
  char character;
  bool lineDrawing;
};
SevenBitGlyph toSevenBit(std::uint8_t code);

}  // namespace korvald::cp437

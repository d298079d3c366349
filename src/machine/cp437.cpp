#include "machine/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvald::cp437 {
namespace {

// The position is the code, so entries must never be reordered. Rows hold 15 glyphs: 'A' is entry
// 5 of row 4, counting from 0, and 4 * 15 + 5 = 65.
constexpr std::array<char32_t, 256> kGlyphs = {
    U' ',      U'☺', U'☻',  U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○',  U'◙', U'♂', U'♀', U'♪', U'♫',
    U'☼',      U'►', U'◄',  U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑',  U'↓', U'→', U'←', U'∟', U'↔',
    U'▲',      U'▼', U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',',
    U'-',      U'.', U'/',  U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7', U'8', U'9', U':', U';',
    U'<',      U'=', U'>',  U'?', U'@', U'A', U'B', U'C', U'D', U'E',  U'F', U'G', U'H', U'I', U'J',
    U'K',      U'L', U'M',  U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U', U'V', U'W', U'X', U'Y',
    U'Z',      U'[', U'\\', U']', U'^', U'_', U'`', U'a', U'b', U'c',  U'd', U'e', U'f', U'g', U'h',
    U'i',      U'j', U'k',  U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's', U't', U'u', U'v', U'w',
    U'x',      U'y', U'z',  U'{', U'|', U'}', U'~', U'⌂', U'Ç', U'ü',  U'é', U'â', U'ä', U'à', U'å',
    U'ç',      U'ê', U'ë',  U'è', U'ï', U'î', U'ì', U'Ä', U'Å', U'É',  U'æ', U'Æ', U'ô', U'ö', U'ò',
    U'û',      U'ù', U'ÿ',  U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  U'á', U'í', U'ó', U'ú', U'ñ',
    U'Ñ',      U'ª', U'º',  U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«',  U'»', U'░', U'▒', U'▓', U'│',
    U'┤',      U'╡', U'╢',  U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜',  U'╛', U'┐', U'└', U'┴', U'┬',
    U'├',      U'─', U'┼',  U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠',  U'═', U'╬', U'╧', U'╨', U'╤',
    U'╥',      U'╙', U'╘',  U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█',  U'▄', U'▌', U'▐', U'▀', U'α',
    U'ß',      U'Γ', U'π',  U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω',  U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡',      U'±', U'≥',  U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙',  U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0',
};

// An ordinary ASCII character, shown as itself.
constexpr SevenBitGlyph a(char c) {
  return {c, false};
}
// A character of the DEC line drawing set: d('q') carries the letter q but shows as a horizontal
// line.
constexpr SevenBitGlyph d(char c) {
  return {c, true};
}

// The same 256 codes for a terminal that takes 7-bit bytes only. DEC line drawing has
// single lines only, so double lines become single ones; "o" and "s" are its top and
// bottom scan lines, the nearest it has to the upper and lower half blocks.
constexpr std::array<SevenBitGlyph, 256> kSevenBit = [] {
  // The four steps below must cover all 256 codes between them: 0x20-0x7E, 0-31, 0x7F and
  // 0x80-0xFF. A code left out would keep a zero character.
  std::array<SevenBitGlyph, 256> table{};
  for (int code = 0x20; code < 0x7F; ++code) table[code] = a(static_cast<char>(code));
  const SevenBitGlyph low[32] = {a(' '), a('o'), a('O'), a('v'), d('`'), a('+'), a('^'), d('~'),
                                 a('#'), a('o'), a('#'), a('o'), a('+'), a('d'), a('d'), a('*'),
                                 a('>'), a('<'), a('|'), a('!'), a('P'), a('S'), a('-'), a('|'),
                                 a('^'), a('v'), a('>'), a('<'), d('m'), a('-'), a('^'), a('v')};
  for (int code = 0; code < 32; ++code) table[code] = low[code];
  table[0x7F] = a('^');
  const SevenBitGlyph high[128] = {
      // 0x80: accented letters and currency
      a('C'), a('u'), a('e'), a('a'), a('a'), a('a'), a('a'), a('c'), a('e'), a('e'), a('e'),
      a('i'), a('i'), a('i'), a('A'), a('A'), a('E'), a('a'), a('A'), a('o'), a('o'), a('o'),
      a('u'), a('u'), a('y'), a('O'), a('U'), a('c'), d('}'), a('Y'), a('P'), a('f'),
      // 0xA0
      a('a'), a('i'), a('o'), a('u'), a('n'), a('N'), a('a'), a('o'), a('?'), a('-'), a('-'),
      a('%'), a('%'), a('!'), a('<'), a('>'),
      // 0xB0: shades, then lines and corners, single and double
      d('a'), d('a'), d('a'), d('x'), d('u'), d('u'), d('u'), d('k'), d('k'), d('u'), d('x'),
      d('k'), d('j'), d('j'), d('j'), d('k'), d('m'), d('v'), d('w'), d('t'), d('q'), d('n'),
      d('t'), d('t'), d('m'), d('l'), d('v'), d('w'), d('t'), d('q'), d('n'), d('v'), d('v'),
      d('w'), d('w'), d('m'), d('m'), d('l'), d('l'), d('n'), d('n'), d('j'), d('l'),
      // 0xDB: blocks
      a('#'), d('s'), a('|'), a('|'), d('o'),
      // 0xE0: Greek and mathematics
      a('a'), a('B'), a('r'), d('{'), a('E'), a('s'), a('u'), a('t'), a('O'), a('O'), a('O'),
      a('d'), a('8'), a('o'), a('e'), a('n'), a('='), d('g'), d('z'), d('y'), a('('), a(')'),
      a('/'), a('~'), d('f'), d('~'), a('.'), a('v'), a('n'), a('2'), a('#'), a(' ')};
  // The upper half is stored from 0, hence the offset: code 0xC4, the single horizontal line,
  // reads high[0x44], which is d('q').
  for (int code = 0x80; code < 0x100; ++code) table[code] = high[code - 0x80];
  return table;
}();

// (code point, CP437 code) sorted by code point, for the reverse look-up.
// Code 0 is left out: a typed or written blank is code 32.
constexpr auto kReverse = [] {
  std::array<std::pair<char32_t, std::uint8_t>, 255> table{};
  for (int code = 1; code < 256; ++code) {
    table[static_cast<std::size_t>(code - 1)] = {kGlyphs[static_cast<std::size_t>(code)],
                                                 static_cast<std::uint8_t>(code)};
  }
  // Pairs compare by code point first, which is the order the binary search in fromUnicode()
  // depends on.
  std::sort(table.begin(), table.end());
  return table;
}();

// Decodes one UTF-8 sequence at `pos`; a malformed byte decodes as U+FFFD and is skipped.
char32_t nextPoint(std::string_view text, std::size_t& pos) {
  // `pos` must be inside the text. It moves on before any test, so each call uses up at least one
  // byte and the loop in fromUtf8() is sure to end.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  int extra = 0;
  char32_t point = 0;
  if (lead < 0x80) return lead;
  // The lead byte's high bits tell how many continuation bytes follow, and its remaining low bits
  // start the code point. A continuation byte found here, 0x80-0xBF, fits no pattern and ends in
  // the last branch.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    point = lead & 0x07;
  } else {
    return U'\uFFFD';
  }
  for (int n = 0; n < extra; ++n) {
    // The text ended early or the next byte is no continuation. `pos` stays on that byte, so it is
    // read afresh as a lead: 0xE2 followed by "A" gives U+FFFD and then "A".
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      return U'\uFFFD';
    }
    // Each continuation byte adds six bits. For "█", bytes E2 96 88, the point grows from 0x02 to
    // 0x96 to 0x2588.
    point = (point << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return point;
}

}  // namespace

char32_t toUnicode(std::uint8_t code) {
  // An 8-bit code cannot run past the 256 entries, so no range check is needed.
  return kGlyphs[code];
}

SevenBitGlyph toSevenBit(std::uint8_t code) {
  return kSevenBit[code];
}

std::optional<std::uint8_t> fromUnicode(char32_t point) {
  // Finds the first entry not below `point`, which need not be equal to it: U+20AC lands on the
  // arrow U+2190 and is rejected by the test that follows. U+FFFD lies above every entry and gives
  // the end.
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), point,
                                   [](const auto& entry, char32_t p) { return entry.first < p; });
  if (it == kReverse.end() || it->first != point) return std::nullopt;
  return it->second;
}

std::string fromUtf8(std::string_view utf8) {
  std::string codes;
  // Enough for the worst case, since no character yields more codes than it has bytes.
  codes.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t point = nextPoint(utf8, pos);
    // Characters without a CP437 code and malformed bytes both become "?". So do line feeds and
    // tabs, because codes below 32 stand for pictures here, not for control characters.
    codes.push_back(static_cast<char>(fromUnicode(point).value_or('?')));
  }
  return codes;
}

// The size of the point chooses one to four bytes, the reverse of nextPoint(). U+2588 takes the
// three-byte branch: 0xE0 | 0x2, 0x80 | 0x16, 0x80 | 0x08, which is E2 96 88.
void appendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

std::string toUtf8(std::string_view codes) {
  std::string out;
  // Every glyph in the table lies below U+10000, so three bytes per code is the upper limit. Code
  // 0 is written as a blank and would come back through fromUtf8() as 32.
  out.reserve(codes.size() * 3);
  for (const char code : codes) appendUtf8(out, toUnicode(static_cast<std::uint8_t>(code)));
  return out;
}

}  // namespace korvald::cp437

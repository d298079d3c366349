#include "machine/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvald::cp437 {
namespace {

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

// (code point, CP437 code) sorted by code point, for the reverse look-up.
// Code 0 is left out: a typed or written blank is code 32.
constexpr auto kReverse = [] {
  std::array<std::pair<char32_t, std::uint8_t>, 255> table{};
  for (int code = 1; code < 256; ++code) {
    table[static_cast<std::size_t>(code - 1)] = {kGlyphs[static_cast<std::size_t>(code)],
                                                 static_cast<std::uint8_t>(code)};
  }
  std::sort(table.begin(), table.end());
  return table;
}();

// Decodes one UTF-8 sequence at `pos`; a malformed byte decodes as U+FFFD and is skipped.
char32_t nextPoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  int extra = 0;
  char32_t point = 0;
  if (lead < 0x80) return lead;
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
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      return U'\uFFFD';
    }
    point = (point << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return point;
}

}  // namespace

char32_t toUnicode(std::uint8_t code) {
  return kGlyphs[code];
}

std::optional<std::uint8_t> fromUnicode(char32_t point) {
  const auto it = std::lower_bound(kReverse.begin(), kReverse.end(), point,
                                   [](const auto& entry, char32_t p) { return entry.first < p; });
  if (it == kReverse.end() || it->first != point) return std::nullopt;
  return it->second;
}

std::string fromUtf8(std::string_view utf8) {
  std::string codes;
  codes.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t point = nextPoint(utf8, pos);
    codes.push_back(static_cast<char>(fromUnicode(point).value_or('?')));
  }
  return codes;
}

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
  out.reserve(codes.size() * 3);
  for (const char code : codes) appendUtf8(out, toUnicode(static_cast<std::uint8_t>(code)));
  return out;
}

}  // namespace korvald::cp437

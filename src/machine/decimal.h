#pragma once
// Whole numbers in decimal without printf (the page links no printf).
#include <algorithm>
#include <cstddef>
#include <string>

namespace korvald {

// `value` in decimal, zeros in front up to `width` characters, a minus sign among them, as
// printf's "%0*lld" writes it.
inline std::string decimal(long long value, int width = 1) {
  // The magnitude as unsigned, so that the most negative value has one too.
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  char digits[24];
  char* begin = digits + sizeof digits;
  do {
    *--begin = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  std::string text = value < 0 ? "-" : "";
  const auto length = static_cast<int>(digits + sizeof digits - begin);
  text.append(static_cast<std::size_t>(std::max(0, width - length - static_cast<int>(text.size()))),
              '0');
  text.append(begin, digits + sizeof digits);
  return text;
}

}  // namespace korvald

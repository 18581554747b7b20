#pragma once
// UTF-16 texts of every kind of unit, and what a plain loop makes of them, for the tests of the
// conversions and the narrowing.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace msgscan::utf16_samples {

// Written out plainly, apart from the code under test.
constexpr bool is_high(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool is_low(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// The host's conversion to UTF-8: a lone surrogate becomes U+FFFD.
inline std::string reference_utf8(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t cp = units[i];
    if (is_high(units[i]) && i + 1 < units.size() && is_low(units[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (is_high(units[i]) || is_low(units[i])) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

inline bool reference_lone(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (is_high(units[i]) && i + 1 < units.size() && is_low(units[i + 1])) {
      ++i;
    } else if (is_high(units[i]) || is_low(units[i])) {
      return true;
    }
  }
  return false;
}

// Mostly ASCII with runs of wider units, as catalogues are; `odd` adds lone surrogates.
inline std::u16string sample(std::mt19937& random, std::size_t size, bool odd) {
  const std::u16string kinds[] = {
      u"a",    u"\"",   u"\n",    u"\x1f",  u"\x20",   u"\x7f",   u"\xff",   u"\x100",
      u"\x80", u"\xe9", u"\x7ff", u"\x800", u"\x4e2d", u"\xfeff", u"\xffff", u"\xd83d\xde00"};
  std::u16string units;
  while (units.size() < size) {
    const std::uint32_t r = random() % 16;
    if (r < 6) {
      units += static_cast<char16_t>('a' + r);
    } else if (odd && r == 15) {
      units += random() % 2 ? u'\xd800' : u'\xdfff';
    } else {
      units += kinds[random() % std::size(kinds)];
    }
  }
  units.resize(size);  // may cut a pair in two: a lone surrogate at the end
  return units;
}

}  // namespace msgscan::utf16_samples

#pragma once
// UTF-16 texts of every kind of unit, and what a plain loop makes of them (and of UTF-8), for
// the tests of the conversions and the narrowing.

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

// UTF-8 read one byte at a time as the conversion's contract has it: a character whose bytes
// are all there and well formed becomes its units; any other byte becomes U+FFFD on its own.
inline std::u16string reference_utf16(std::string_view utf8) {
  std::u16string out;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const auto continues = [&](std::size_t i) { return i < utf8.size() && (byte(i) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    std::uint32_t cp = 0xFFFD;
    if (lead < 0x80) {
      cp = lead;
    } else if (lead >= 0xC0 && lead < 0xE0 && continues(i + 1)) {
      length = 2;
      cp = (lead & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
    } else if (lead >= 0xE0 && lead < 0xF0 && continues(i + 1) && continues(i + 2)) {
      length = 3;
      cp = (lead & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
    } else if (lead >= 0xF0 && lead < 0xF8 && continues(i + 1) && continues(i + 2) &&
               continues(i + 3)) {
      length = 4;
      cp = (lead & 0x07u) << 18 | (byte(i + 1) & 0x3Fu) << 12 | (byte(i + 2) & 0x3Fu) << 6 |
           (byte(i + 3) & 0x3Fu);
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

inline bool reference_ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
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

#include "util/utf16_to_utf8.h"

#include <cstdint>
#include <cstring>

namespace msgscan {
namespace {

// Catalogues are mostly ASCII (keys always, values often), so runs of four ASCII units are
// tested and narrowed a word at a time.
constexpr std::uint64_t non_ascii_units = 0xFF80'FF80'FF80'FF80;

bool is_high(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

char* put(char* out, std::uint32_t byte) noexcept {
  *out = static_cast<char>(byte);
  return out + 1;
}

char* put_three(char* out, std::uint32_t cp) noexcept {
  out = put(out, 0xE0 | (cp >> 12));
  out = put(out, 0x80 | ((cp >> 6) & 0x3F));
  return put(out, 0x80 | (cp & 0x3F));
}

}  // namespace

Utf8Conversion utf16_to_utf8(std::span<const char16_t> units, char* out) noexcept {
  Utf8Conversion result;
  char* const begin = out;
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  while (at != end) {
    if (end - at >= 4) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      if ((word & non_ascii_units) == 0) {
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(word >> (16 * i));
        out += 4;
        at += 4;
        continue;
      }
    }
    const char16_t unit = *at++;
    if (unit < 0x80) {
      out = put(out, unit);
      continue;
    }
    result.ascii = false;
    if (unit < 0x800) {
      out = put(out, 0xC0 | (unit >> 6));
      out = put(out, 0x80 | (unit & 0x3F));
    } else if (is_high(unit) && at != end && is_low(*at)) {
      const std::uint32_t cp = 0x10000 + ((unit - 0xD800u) << 10) + (*at++ - 0xDC00u);
      out = put(out, 0xF0 | (cp >> 18));
      out = put(out, 0x80 | ((cp >> 12) & 0x3F));
      out = put(out, 0x80 | ((cp >> 6) & 0x3F));
      out = put(out, 0x80 | (cp & 0x3F));
    } else if (is_high(unit) || is_low(unit)) {
      result.replaced = true;
      out = put_three(out, 0xFFFD);
    } else {
      out = put_three(out, unit);
    }
  }
  result.size = static_cast<std::size_t>(out - begin);
  return result;
}

}  // namespace msgscan

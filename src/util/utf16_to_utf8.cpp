#include "util/utf16_to_utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

bool is_high(char16_t unit) noexcept {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low(char16_t unit) noexcept {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

char* put(char* out, std::uint32_t byte) noexcept {
  *out = static_cast<char>(byte);
  return out + 1;
}

// Catalogues are mostly ASCII (keys always, values often): the run of ASCII units at the start of
// [at, end) is found eight at a time (so it may stop short of the run's end) and, with `narrow`,
// written to `out` as bytes. Returns its length.
template <bool narrow>
std::size_t ascii_run(const char16_t* at, const char16_t* end, char* out) noexcept {
  std::size_t taken = 0;
#if defined(__SSE2__)
  const __m128i non_ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
  while (end - (at + taken) >= 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + taken));
    const __m128i high = _mm_and_si128(units, non_ascii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
    if constexpr (narrow) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + taken), _mm_packus_epi16(units, units));
    }
    taken += 8;
  }
#else
  (void)at;
  (void)end;
  (void)out;
#endif
  return taken;
}

}  // namespace

std::size_t utf8_length(std::span<const char16_t> units) noexcept {
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  std::size_t bytes = 0;
  while (at != end) {
    const std::size_t run = ascii_run<false>(at, end, nullptr);
    at += run;
    bytes += run;
    const char16_t* const stop = end - at > 8 ? at + 8 : end;
    while (at < stop) {
      const char16_t unit = *at++;
      if (unit < 0x80) {
        bytes += 1;
      } else if (unit < 0x800) {
        bytes += 2;
      } else if (is_high(unit) && at != end && is_low(*at)) {
        ++at;
        bytes += 4;
      } else {
        bytes += 3;
      }
    }
  }
  return bytes;
}

Utf8Conversion utf16_to_utf8(std::span<const char16_t> units, char* out) noexcept {
  Utf8Conversion result;
  char* const begin = out;
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  while (at != end) {
    const std::size_t run = ascii_run<true>(at, end, out);
    at += run;
    out += run;
    // One character at a time up to the next chance of a run: at least to the end of the word.
    const char16_t* const stop = end - at > 8 ? at + 8 : end;
    while (at < stop) {
      const char16_t unit = *at++;
      if (unit < 0x80) {
        out = put(out, unit);
        continue;
      }
      result.ascii = false;
      if (unit < 0x800) {
        out = put(out, 0xC0 | (unit >> 6));
        out = put(out, 0x80 | (unit & 0x3F));
        continue;
      }
      std::uint32_t cp = unit;
      if (is_high(unit) && at != end && is_low(*at)) {
        cp = 0x10000 + ((unit - 0xD800u) << 10) + (*at++ - 0xDC00u);
        out = put(out, 0xF0 | (cp >> 18));
        out = put(out, 0x80 | ((cp >> 12) & 0x3F));
      } else {
        if (is_high(unit) || is_low(unit)) {
          result.replaced = true;
          cp = 0xFFFD;
        }
        out = put(out, 0xE0 | (cp >> 12));
      }
      out = put(out, 0x80 | ((cp >> 6) & 0x3F));
      out = put(out, 0x80 | (cp & 0x3F));
    }
  }
  result.size = static_cast<std::size_t>(out - begin);
  return result;
}

}  // namespace msgscan

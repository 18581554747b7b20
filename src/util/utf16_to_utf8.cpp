#include "util/utf16_to_utf8.h"

#include <cstdint>
#include <cstring>

#include "util/surrogates.h"
#include "util/vector.h"

namespace msgscan {
namespace {

char* put(char* out, std::uint32_t byte) noexcept {
  *out = static_cast<char>(byte);
  return out + 1;
}

// Catalogues are mostly ASCII (keys always, values often): the run of ASCII units at the start of
// [at, end) is found eight at a time (so it may stop short of the run's end) and, with `narrow`,
// written to `out` as bytes. Returns its length.
template <class Lanes, bool narrow>
std::size_t ascii_run(const char16_t* at, const char16_t* end, char* out) noexcept {
  using Units = typename Lanes::Units;
  constexpr std::size_t size = Units::size;
  const Units non_ascii = Units::splat(0xFF80);
  std::size_t taken = 0;
  while (static_cast<std::size_t>(end - (at + taken)) >= size) {
    const Units units = Units::load(at + taken);
    if ((units & non_ascii).nonzero()) break;
    if constexpr (narrow) Units::narrow(units, units).store_low_half(out + taken);
    taken += size;
  }
  return taken;
}

}  // namespace

template <class Lanes>
std::size_t utf8_length_over(std::span<const char16_t> units) noexcept {
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  std::size_t bytes = 0;
  while (at != end) {
    const std::size_t run = ascii_run<Lanes, false>(at, end, nullptr);
    at += run;
    bytes += run;
    const char16_t* const stop = end - at > 8 ? at + 8 : end;
    while (at < stop) {
      const char16_t unit = *at++;
      if (unit < 0x80) {
        bytes += 1;
      } else if (unit < 0x800) {
        bytes += 2;
      } else if (is_high_surrogate(unit) && at != end && is_low_surrogate(*at)) {
        ++at;
        bytes += 4;
      } else {
        bytes += 3;
      }
    }
  }
  return bytes;
}

template <class Lanes>
Utf8Conversion utf16_to_utf8_over(std::span<const char16_t> units, char* out) noexcept {
  Utf8Conversion result;
  char* const begin = out;
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  while (at != end) {
    const std::size_t run = ascii_run<Lanes, true>(at, end, out);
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
      if (is_high_surrogate(unit) && at != end && is_low_surrogate(*at)) {
        cp = 0x10000 + ((unit - 0xD800u) << 10) + (*at++ - 0xDC00u);
        out = put(out, 0xF0 | (cp >> 18));
        out = put(out, 0x80 | ((cp >> 12) & 0x3F));
      } else {
        if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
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

template Utf8Conversion utf16_to_utf8_over<simd::ScalarLanes>(std::span<const char16_t>,
                                                              char*) noexcept;
template std::size_t utf8_length_over<simd::ScalarLanes>(std::span<const char16_t>) noexcept;
#if MSGSCAN_NATIVE_LANES
template Utf8Conversion utf16_to_utf8_over<simd::NativeLanes>(std::span<const char16_t>,
                                                              char*) noexcept;
template std::size_t utf8_length_over<simd::NativeLanes>(std::span<const char16_t>) noexcept;
#endif

Utf8Conversion utf16_to_utf8(std::span<const char16_t> units, char* out) noexcept {
  return utf16_to_utf8_over<simd::NativeLanes>(units, out);
}
std::size_t utf8_length(std::span<const char16_t> units) noexcept {
  return utf8_length_over<simd::NativeLanes>(units);
}

}  // namespace msgscan

#include "util/utf16_to_utf8.h"

#include <array>
#include <cstddef>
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
// [at, end) is found eight at a time (so it may stop short of the run's end) and written to `out`
// as bytes. Returns its length.
template <class Lanes>
std::size_t ascii_run(const char16_t* at, const char16_t* end, char* out) noexcept {
  using Units = typename Lanes::Units;
  constexpr std::size_t size = Units::size;
  const Units non_ascii = Units::splat(0xFF80);
  std::size_t taken = 0;
  while (static_cast<std::size_t>(end - (at + taken)) >= size) {
    const Units units = Units::load(at + taken);
    if ((units & non_ascii).nonzero()) break;
    Units::narrow(units, units).store_low_half(out + taken);
    taken += size;
  }
  return taken;
}

// Loaded at `rest`, the last `rest` of sixteen lanes are all ones.
constexpr std::array<unsigned char, 32> tail_lanes = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The bytes of the units in [at, stop) one by one; a pair that starts before `stop` is taken
// whole (so the result may lie one past it). Returns where it stopped.
const char16_t* utf8_length_one_by_one(const char16_t* at, const char16_t* stop,
                                       const char16_t* end, std::size_t& bytes) noexcept {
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
  return at;
}

}  // namespace

// Sixteen units a block, with no branch on what they hold: every unit outside the surrogates
// takes 3 bytes, one fewer below 0x800 and one fewer again below 0x80. The shortfalls are
// counted in 8-bit lanes (at most 2 a block), summed every 127 blocks. A block with a surrogate
// goes one unit at a time, since a pair's bytes depend on its neighbour.
template <class Lanes>
std::size_t utf8_length_over(std::span<const char16_t> units) noexcept {
  using Units = typename Lanes::Units;
  using Bytes = typename Lanes::Bytes;
  constexpr std::size_t half = Units::size;
  constexpr std::size_t block = 2 * half;
  constexpr std::size_t blocks_per_sum = 127;
  const Units zero = Units::splat(0);
  const Units non_ascii_bits = Units::splat(0xFF80);
  const Units wide_bits = Units::splat(0xF800);  // set from 0x800 up; 0xD800 marks a surrogate
  const Units surrogate_value = Units::splat(0xD800);
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  std::size_t bytes = 0;
  while (static_cast<std::size_t>(end - at) >= block) {
    Bytes shortfall = Bytes::splat(0);
    std::size_t blocks = 0;
    bool surrogate = false;
    for (; blocks < blocks_per_sum && static_cast<std::size_t>(end - at) >= block; ++blocks) {
      const Units first = Units::load(at);
      const Units second = Units::load(at + half);
      const Units first_wide = first & wide_bits;
      const Units second_wide = second & wide_bits;
      if (Units::narrow_marks(Units::eq(first_wide, surrogate_value),
                              Units::eq(second_wide, surrogate_value))
              .movemask()
              .any()) {
        surrogate = true;
        break;
      }
      shortfall = shortfall -
                  Units::narrow_marks(Units::eq(first & non_ascii_bits, zero),
                                      Units::eq(second & non_ascii_bits, zero)) -
                  Units::narrow_marks(Units::eq(first_wide, zero), Units::eq(second_wide, zero));
      at += block;
    }
    bytes += 3 * block * blocks - shortfall.sum();
    if (surrogate) at = utf8_length_one_by_one(at, at + block, end, bytes);
  }
  // The last few units, most of a short range (a column is counted over one entry or two): the
  // block that ends with them, its lanes before them masked off.
  const auto rest = static_cast<std::size_t>(end - at);
  if (rest != 0 && units.size() >= block) {
    const Bytes last_lanes = Bytes::load(reinterpret_cast<const char*>(tail_lanes.data()) + rest);
    const Units first = Units::load(end - block);
    const Units second = Units::load(end - half);
    const Units first_wide = first & wide_bits;
    const Units second_wide = second & wide_bits;
    const Bytes surrogates = Units::narrow_marks(Units::eq(first_wide, surrogate_value),
                                                 Units::eq(second_wide, surrogate_value));
    if (!(surrogates & last_lanes).movemask().any()) {
      const Bytes shortfall =
          Bytes::splat(0) -
          (Units::narrow_marks(Units::eq(first & non_ascii_bits, zero),
                               Units::eq(second & non_ascii_bits, zero)) &
           last_lanes) -
          (Units::narrow_marks(Units::eq(first_wide, zero), Units::eq(second_wide, zero)) &
           last_lanes);
      return bytes + 3 * rest - shortfall.sum();
    }
  }
  utf8_length_one_by_one(at, end, end, bytes);
  return bytes;
}

template <class Lanes>
Utf8Conversion utf16_to_utf8_over(std::span<const char16_t> units, char* out) noexcept {
  Utf8Conversion result;
  char* const begin = out;
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  while (at != end) {
    const std::size_t run = ascii_run<Lanes>(at, end, out);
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

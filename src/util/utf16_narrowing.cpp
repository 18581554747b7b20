/*
 * Narrows UTF-16 units to one byte each, turning units of 0xFF and up into 0xFF, and notes whether
 * all were ASCII and whether a surrogate occurred. narrow_utf16 cuts the input into pieces, has
 * narrow_piece convert each one, then passes the bytes written to add_json_bytes with one tally
 * for the whole text. has_lone_surrogate works on the original units, since the narrowed bytes no
 * longer tell a surrogate from other wide units.
 */
#include "util/utf16_narrowing.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

constexpr bool is_surrogate(char16_t unit) noexcept {
  // The top five bits are the same throughout D800-DFFF; the six that is_high and is_low compare
  // also tell the halves apart.
  return (unit & 0xF800) == 0xD800;
}
constexpr bool is_high(char16_t unit) noexcept {
  return (unit & 0xFC00) == 0xD800;
}
constexpr bool is_low(char16_t unit) noexcept {
  return (unit & 0xFC00) == 0xDC00;
}

// Adds to `any_bits` and `surrogates` without resetting them, so narrow_piece can pass in what its
// vector loop found.
void narrow_one_by_one(const char16_t* at, const char16_t* end, char* out, std::uint32_t& any_bits,
                       bool& surrogates) noexcept {
  for (; at != end; ++at, ++out) {
    const char16_t unit = *at;
    *out = static_cast<char>(unit < 0xFF ? unit : 0xFF);
    any_bits |= unit;
    surrogates |= is_surrogate(unit);
  }
}

#if defined(__SSE2__)
// min(unit, 0xFF) in each lane, for the pack that follows: it saturates as signed, which would
// turn units of 0x8000 and up into 0.
__m128i capped(__m128i units, __m128i zero, __m128i byte_max) noexcept {
  // 0x20AC shifted by 8 leaves 0x20, so its lane is not small and takes 0xFF; 0x0041 leaves 0 and
  // is kept.
  const __m128i small = _mm_cmpeq_epi16(_mm_srli_epi16(units, 8), zero);
  return _mm_or_si128(_mm_and_si128(small, units), _mm_andnot_si128(small, byte_max));
}
#endif

// Whether one of the eight units at `at` is a surrogate.
bool has_surrogate_in_block(const char16_t* at) noexcept {
#if defined(__SSE2__)
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i masked = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800)));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(masked, _mm_set1_epi16(static_cast<short>(0xD800)))) !=
         0;
#else
  for (int i = 0; i < 8; ++i) {
    if (is_surrogate(at[i])) return true;
  }
  return false;
#endif
}

// The narrowing of one piece.
NarrowedUnits narrow_piece(std::span<const char16_t> units, char* out) noexcept {
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  std::uint32_t any_bits = 0;
  bool surrogates = false;
#if defined(__SSE2__)
  constexpr std::size_t block = 16;
  __m128i any = _mm_setzero_si128();
  __m128i surrogate_lanes = _mm_setzero_si128();
  const __m128i surrogate_bits = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate_value = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i zero = _mm_setzero_si128();
  const __m128i byte_max = _mm_set1_epi16(0xFF);
  for (; static_cast<std::size_t>(end - at) >= block; at += block, out += block) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(capped(low, zero, byte_max), capped(high, zero, byte_max)));
    // A unit of 0x80 or more leaves a bit at 0x80 or above in the OR, so one comparison at the end
    // settles ASCII for the whole piece.
    any = _mm_or_si128(any, _mm_or_si128(low, high));
    surrogate_lanes = _mm_or_si128(
        surrogate_lanes,
        _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(low, surrogate_bits), surrogate_value),
                     _mm_cmpeq_epi16(_mm_and_si128(high, surrogate_bits), surrogate_value)));
  }
  // _mm_store_si128 needs a 16-byte aligned address.
  alignas(16) std::uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), any);
  for (const std::uint16_t lane : lanes) any_bits |= lane;
  surrogates = _mm_movemask_epi8(surrogate_lanes) != 0;
#endif
  // With SSE2 at most 15 units are left here; without it, the whole piece.
  narrow_one_by_one(at, end, out, any_bits, surrogates);
  return {any_bits < 0x80, surrogates, {}};
}

}  // namespace

// Piece by piece, so that the tally reads each piece while it is still in the cache.
NarrowedUnits narrow_utf16(std::span<const char16_t> units, char* out) noexcept {
  constexpr std::size_t piece = 4096;
  NarrowedUnits result;
  // 10000 units go as 4096, 4096 and 1808. Empty input skips the loop and returns the defaults of
  // NarrowedUnits.
  for (std::size_t at = 0; at < units.size(); at += piece) {
    const std::span<const char16_t> part = units.subspan(at, std::min(piece, units.size() - at));
    const NarrowedUnits narrowed = narrow_piece(part, out + at);
    result.ascii = result.ascii && narrowed.ascii;
    result.has_surrogates = result.has_surrogates || narrowed.has_surrogates;
    add_json_bytes({out + at, part.size()}, result.tally);
  }
  return result;
}

bool has_lone_surrogate(std::span<const char16_t> units) noexcept {
  const std::size_t size = units.size();
  std::size_t i = 0;
  while (i < size) {
    // Blocks without a surrogate are passed over whole; the others are looked at unit by unit.
    while (size - i >= 8 && !has_surrogate_in_block(units.data() + i)) i += 8;
    const std::size_t stop = std::min(size, i + 8);
    while (i < stop) {
      const char16_t unit = units[i++];
      if (!is_surrogate(unit)) continue;
      // `i` is already at the next unit. A low surrogate met here has no high one before it,
      // because the low half of a pair is stepped over below.
      if (!is_high(unit) || i == size || !is_low(units[i])) return true;
      // May carry `i` one past `stop` when a pair straddles it, so the next block starts after the
      // pair, not inside it.
      ++i;
    }
  }
  return false;
}

}  // namespace msgscan

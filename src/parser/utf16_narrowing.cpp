#include "parser/utf16_narrowing.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

constexpr bool is_high(char16_t unit) noexcept {
  return (unit & 0xFC00) == 0xD800;
}
constexpr bool is_low(char16_t unit) noexcept {
  return (unit & 0xFC00) == 0xDC00;
}

// Lone surrogates, found from the high and low surrogate lanes of consecutive blocks. A high
// surrogate must be followed by a low one and a low one preceded by a high one; the last lane of
// a block is judged with the first of the next, and the end of the text closes the last.
class SurrogatePairing {
 public:
  // `high` and `low` mark the lanes of a block of `lanes` units (bit i: unit i).
  void add(std::uint32_t high, std::uint32_t low, unsigned lanes) noexcept {
    const std::uint32_t after_high = (high << 1) | (pending_high_ ? 1u : 0u);
    const std::uint32_t before_low = low >> 1;
    const std::uint32_t inner = (1u << (lanes - 1)) - 1;  // all lanes but the last
    lone_ = lone_ || (low & ~after_high) != 0 || (high & ~before_low & inner) != 0 ||
            (pending_high_ && (low & 1u) == 0);
    pending_high_ = ((high >> (lanes - 1)) & 1u) != 0;
  }
  bool lone_at_end() const noexcept { return lone_ || pending_high_; }

 private:
  bool pending_high_ = false;
  bool lone_ = false;
};

void narrow_one_by_one(const char16_t* at, const char16_t* end, char* out,
                       SurrogatePairing& pairing) noexcept {
  for (; at != end; ++at, ++out) {
    const char16_t unit = *at;
    *out = static_cast<char>(unit < 0xFF ? unit : 0xFF);
    pairing.add(is_high(unit) ? 1 : 0, is_low(unit) ? 1 : 0, 1);
  }
}

#if defined(__SSE2__)
// min(unit, 0xFF) in each lane, for the pack that follows: it saturates as signed, which would
// turn units of 0x8000 and up into 0.
__m128i capped(__m128i units, __m128i zero, __m128i byte_max) noexcept {
  const __m128i small = _mm_cmpeq_epi16(_mm_srli_epi16(units, 8), zero);
  return _mm_or_si128(_mm_and_si128(small, units), _mm_andnot_si128(small, byte_max));
}

// The lanes of sixteen units (in two vectors) whose top six bits are `value`'s, as a bit mask.
std::uint32_t lanes_with_top(__m128i low, __m128i high, __m128i top, __m128i value) noexcept {
  const __m128i a = _mm_cmpeq_epi16(_mm_and_si128(low, top), value);
  const __m128i b = _mm_cmpeq_epi16(_mm_and_si128(high, top), value);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
}
#endif

// The narrowing of one piece; `pairing` carries over from the piece before.
void narrow_piece(std::span<const char16_t> units, char* out, SurrogatePairing& pairing) noexcept {
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
#if defined(__SSE2__)
  constexpr std::size_t block = 16;
  const __m128i surrogate_bits = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i surrogate_value = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i half_bits = _mm_set1_epi16(static_cast<short>(0xFC00));
  const __m128i low_value = _mm_set1_epi16(static_cast<short>(0xDC00));
  const __m128i zero = _mm_setzero_si128();
  const __m128i byte_max = _mm_set1_epi16(0xFF);
  for (; static_cast<std::size_t>(end - at) >= block; at += block, out += block) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(capped(low, zero, byte_max), capped(high, zero, byte_max)));
    const __m128i surrogates =
        _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(low, surrogate_bits), surrogate_value),
                     _mm_cmpeq_epi16(_mm_and_si128(high, surrogate_bits), surrogate_value));
    if (_mm_movemask_epi8(surrogates) == 0) {
      pairing.add(0, 0, block);
      continue;
    }
    pairing.add(lanes_with_top(low, high, half_bits, surrogate_value),
                lanes_with_top(low, high, half_bits, low_value), block);
  }
#endif
  narrow_one_by_one(at, end, out, pairing);
}

}  // namespace

// Piece by piece, so that the tally reads each piece while it is still in the cache.
NarrowedUnits narrow_utf16(std::span<const char16_t> units, char* out) noexcept {
  constexpr std::size_t piece = 4096;
  NarrowedUnits result;
  SurrogatePairing pairing;
  for (std::size_t at = 0; at < units.size(); at += piece) {
    const std::span<const char16_t> part = units.subspan(at, std::min(piece, units.size() - at));
    narrow_piece(part, out + at, pairing);
    add_json_bytes({out + at, part.size()}, result.tally);
  }
  result.lone_surrogates = pairing.lone_at_end();
  return result;
}

}  // namespace msgscan

#include "util/utf16_offsets.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

// A character takes one unit for each byte that is not a continuation byte (0x80 to 0xBF, which
// read as signed are -128 to -65), and one more for a lead byte of four (0xF0 to 0xFF, -16 to -1).
constexpr signed char last_continuation = -65;
constexpr signed char below_four_byte_lead = -17;

std::uint64_t units_one_by_one(const char* start, const char* end) noexcept {
  std::uint64_t units = 0;
  for (; start != end; ++start) {
    const auto byte = static_cast<signed char>(*start);
    units += (byte > last_continuation ? 1 : 0) + (byte > below_four_byte_lead && byte < 0 ? 1 : 0);
  }
  return units;
}

}  // namespace

#if defined(__SSE2__)

// Sixteen bytes at a time: each compare gives -1 in the lanes it counts, subtracted into 8-bit
// lane counters, which are summed before they can overflow (at most 2 a block, 127 blocks).
std::uint64_t utf16_length(const char* start, const char* end) noexcept {
  constexpr std::size_t block = 16;
  constexpr std::size_t blocks_per_sum = 127;
  const __m128i continuation = _mm_set1_epi8(last_continuation);
  const __m128i four_byte = _mm_set1_epi8(below_four_byte_lead);
  const __m128i zero = _mm_setzero_si128();
  std::uint64_t units = 0;
  while (static_cast<std::size_t>(end - start) >= block) {
    std::size_t blocks = static_cast<std::size_t>(end - start) / block;
    if (blocks > blocks_per_sum) blocks = blocks_per_sum;
    __m128i counts = _mm_setzero_si128();
    for (std::size_t i = 0; i < blocks; ++i, start += block) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
      counts = _mm_sub_epi8(counts, _mm_cmpgt_epi8(bytes, continuation));
      counts = _mm_sub_epi8(
          counts, _mm_and_si128(_mm_cmpgt_epi8(bytes, four_byte), _mm_cmpgt_epi8(zero, bytes)));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    units += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  return units + units_one_by_one(start, end);
}

#else

std::uint64_t utf16_length(const char* start, const char* end) noexcept {
  return units_one_by_one(start, end);
}

#endif

}  // namespace msgscan

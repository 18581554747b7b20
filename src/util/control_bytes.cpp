/*
 * Adds a text's control bytes and backslashes to a running tally and clears the ASCII flag on a
 * byte of 0x80 or more. With SSE2, vector counters take the whole 16-byte blocks and tally_one the
 * last 0 to 15 bytes; without it, tally_one takes the whole text. Both paths must sort bytes
 * alike, or counts would depend on where a text is cut.
 */
#include "util/control_bytes.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

void tally_one(char byte, ByteTally& tally) noexcept {
  const auto b = static_cast<unsigned char>(byte);
  tally.ascii = tally.ascii && b < 0x80;
  if (b == '\t' || b == '\n' || b == '\r') {
    ++tally.space_controls;
  } else if (b < 0x20) {
    ++tally.other_controls;
  } else if (b == '\\') {
    ++tally.backslashes;
  }
}

#if defined(__SSE2__)
std::uint64_t lane_sum(__m128i counts) noexcept {
  // Gives one sum for each half of the lanes, at most 8 * 255 = 2040, so the low 32 bits hold it
  // whole.
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

}  // namespace

void add_json_bytes(std::string_view text, ByteTally& tally) noexcept {
  const char* at = text.data();
  const char* const end = at + text.size();
#if defined(__SSE2__)
  constexpr std::size_t block = 16;
  constexpr std::size_t blocks_per_sum = 255;  // 8-bit lane counters, one count a block at most
  const __m128i control_max = _mm_set1_epi8(0x1F);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i backslash = _mm_set1_epi8('\\');
  __m128i any = _mm_setzero_si128();
  while (static_cast<std::size_t>(end - at) >= block) {
    std::size_t blocks = static_cast<std::size_t>(end - at) / block;
    if (blocks > blocks_per_sum) blocks = blocks_per_sum;
    __m128i controls = _mm_setzero_si128();
    __m128i spaces = _mm_setzero_si128();
    __m128i backslashes = _mm_setzero_si128();
    for (std::size_t i = 0; i < blocks; ++i, at += block) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      any = _mm_or_si128(any, bytes);
      // Unsigned bytes <= 0x1F are those that min(byte, 0x1F) leaves unchanged.
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, control_max), bytes);
      const __m128i space =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, line_feed)),
                       _mm_cmpeq_epi8(bytes, carriage_return));
      // A matching lane is 0xFF, or -1, so subtracting it adds one; a 256th block could wrap a
      // lane to 0.
      controls = _mm_sub_epi8(controls, control);
      spaces = _mm_sub_epi8(spaces, space);
      backslashes = _mm_sub_epi8(backslashes, _mm_cmpeq_epi8(bytes, backslash));
    }
    const std::uint64_t space_count = lane_sum(spaces);
    tally.space_controls += space_count;
    // The three space controls are also <= 0x1F, so they were counted in both: 5 controls with 3
    // spaces leave 2.
    tally.other_controls += lane_sum(controls) - space_count;
    tally.backslashes += lane_sum(backslashes);
  }
  // The OR keeps a top bit that appeared in some block, so one test covers them all.
  tally.ascii = tally.ascii && _mm_movemask_epi8(any) == 0;
#endif
  for (; at != end; ++at) tally_one(*at, tally);
}

}  // namespace msgscan

#include "parser/control_bytes.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {

void add_json_bytes(std::string_view text, ByteTally& tally) noexcept {
  const char* at = text.data();
  const char* const end = at + text.size();
#if defined(__SSE2__)
  // Most blocks hold no control character (a line end comes every few dozen bytes): those are
  // passed after one test.
  constexpr std::size_t block = 16;
  const __m128i control_max = _mm_set1_epi8(0x1F);
  const __m128i one = _mm_set1_epi8(1);
  __m128i any = _mm_setzero_si128();
  for (; static_cast<std::size_t>(end - at) >= block; at += block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    any = _mm_or_si128(any, bytes);
    // Unsigned bytes <= 0x1F are those that min(byte, 0x1F) leaves unchanged.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, control_max), bytes);
    if (_mm_movemask_epi8(control) == 0) continue;
    const __m128i sums = _mm_sad_epu8(_mm_and_si128(control, one), _mm_setzero_si128());
    tally.controls += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
                      static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  tally.ascii = tally.ascii && _mm_movemask_epi8(any) == 0;
#endif
  for (; at != end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    tally.ascii = tally.ascii && byte < 0x80;
    tally.controls += byte < 0x20 ? 1 : 0;
  }
}

}  // namespace msgscan

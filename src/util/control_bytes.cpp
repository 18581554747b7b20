#include "util/control_bytes.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

bool wanted(char byte) noexcept {
  return static_cast<unsigned char>(byte) < 0x20 || byte == '\\';
}

}  // namespace

const char* find_control_or_backslash(const char* start, const char* end) noexcept {
#if defined(__SSE2__)
  constexpr std::size_t block = 16;
  const __m128i control_max = _mm_set1_epi8(0x1F);
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; static_cast<std::size_t>(end - start) >= block; start += block) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
    // Unsigned bytes <= 0x1F are those that min(byte, 0x1F) leaves unchanged.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, control_max), bytes);
    const __m128i hits = _mm_or_si128(control, _mm_cmpeq_epi8(bytes, backslash));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
      return start + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }
#endif
  for (; start != end; ++start) {
    if (wanted(*start)) return start;
  }
  return nullptr;
}

}  // namespace msgscan

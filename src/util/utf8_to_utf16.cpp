#include "util/utf8_to_utf16.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace msgscan {
namespace {

constexpr std::size_t block = 16;

// Whether the sixteen bytes at p are all ASCII.
bool ascii_block(const char* p) noexcept {
#if defined(__SSE2__)
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0;
#else
  unsigned char any = 0;
  for (std::size_t i = 0; i < block; ++i) any |= static_cast<unsigned char>(p[i]);
  return any < 0x80;
#endif
}

// Widens the sixteen ASCII bytes at p to units.
void widen_block(const char* p, char16_t* out) noexcept {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
#else
  for (std::size_t i = 0; i < block; ++i) out[i] = static_cast<unsigned char>(p[i]);
#endif
}

bool continues(const unsigned char* p) noexcept {
  return (*p & 0xC0) == 0x80;
}

}  // namespace

bool is_ascii(std::string_view bytes) noexcept {
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  for (; static_cast<std::size_t>(end - at) >= block; at += block) {
    if (!ascii_block(at)) return false;
  }
  for (; at != end; ++at) {
    if (static_cast<unsigned char>(*at) >= 0x80) return false;
  }
  return true;
}

std::size_t utf8_to_utf16(std::string_view utf8, char16_t* out) noexcept {
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = at + utf8.size();
  char16_t* const begin = out;
  while (at != end) {
    if (end - at >= static_cast<std::ptrdiff_t>(block) &&
        ascii_block(reinterpret_cast<const char*>(at))) {
      widen_block(reinterpret_cast<const char*>(at), out);
      at += block;
      out += block;
      continue;
    }
    const unsigned char lead = *at;
    const std::ptrdiff_t left = end - at;
    if (lead < 0x80) {
      *out++ = lead;
      at += 1;
    } else if (lead >= 0xC0 && lead < 0xE0 && left >= 2 && continues(at + 1)) {
      *out++ = static_cast<char16_t>((lead & 0x1F) << 6 | (at[1] & 0x3F));
      at += 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && left >= 3 && continues(at + 1) && continues(at + 2)) {
      *out++ = static_cast<char16_t>((lead & 0x0F) << 12 | (at[1] & 0x3F) << 6 | (at[2] & 0x3F));
      at += 3;
    } else if (lead >= 0xF0 && lead < 0xF8 && left >= 4 && continues(at + 1) && continues(at + 2) &&
               continues(at + 3)) {
      const std::uint32_t cp =
          (lead & 0x07u) << 18 | (at[1] & 0x3Fu) << 12 | (at[2] & 0x3Fu) << 6 | (at[3] & 0x3Fu);
      *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      at += 4;
    } else {
      *out++ = u'\uFFFD';
      at += 1;
    }
  }
  return static_cast<std::size_t>(out - begin);
}

}  // namespace msgscan

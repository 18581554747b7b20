/*
 * Tests bytes for ASCII and decodes UTF-8 to UTF-16 units, a vector at a time where the bytes are
 * ASCII and one character at a time elsewhere. Both jobs are templates over a set of vector types,
 * and the plain functions at the end run them over the native set.
 */
#include "util/utf8_to_utf16.h"

#include <cstdint>

#include "util/vector.h"

namespace msgscan {
namespace {

// Whether the bytes of one vector at p are all ASCII.
template <class Lanes>
bool ascii_block(const char* p) noexcept {
  return !Lanes::Bytes::load(p).any_high_bit();
}

// Widens the ASCII bytes of one vector at p to units.
template <class Lanes>
void widen_block(const char* p, char16_t* out) noexcept {
  const auto bytes = Lanes::Bytes::load(p);
  // An ASCII byte equals its unit, so zero-extending it decodes it. The low half holds the earlier
  // bytes and goes first.
  bytes.widen_low().store(out);
  bytes.widen_high().store(out + Lanes::Units::size);
}

// Reads `*p`, so callers check first that enough bytes are left.
bool continues(const unsigned char* p) noexcept {
  return (*p & 0xC0) == 0x80;
}

}  // namespace

template <class Lanes>
bool is_ascii_over(std::string_view bytes) noexcept {
  constexpr std::size_t block = Lanes::Bytes::size;
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  for (; static_cast<std::size_t>(end - at) >= block; at += block) {
    if (!ascii_block<Lanes>(at)) return false;
  }
  // The tail shorter than a vector, which a load would overrun.
  for (; at != end; ++at) {
    if (static_cast<unsigned char>(*at) >= 0x80) return false;
  }
  return true;
}

template <class Lanes>
std::size_t utf8_to_utf16_over(std::string_view utf8, char16_t* out) noexcept {
  constexpr std::size_t block = Lanes::Bytes::size;
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = at + utf8.size();
  char16_t* const begin = out;
  while (at != end) {
    // Tried again after each character, from wherever that one ended, so vector steps resume as
    // soon as a full block of ASCII lies ahead. The length test must come first, since the load
    // reads a whole block.
    if (end - at >= static_cast<std::ptrdiff_t>(block) &&
        ascii_block<Lanes>(reinterpret_cast<const char*>(at))) {
      widen_block<Lanes>(reinterpret_cast<const char*>(at), out);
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
      // F0 9F 98 80 gives 0x1F600; less 0x10000 that is 0xF600, whose upper bits 0x3D make D83D
      // and lower ten bits 0x200 make DE00. Four bytes give two units, within the one unit a byte
      // that `out` holds.
      const std::uint32_t cp =
          (lead & 0x07u) << 18 | (at[1] & 0x3Fu) << 12 | (at[2] & 0x3Fu) << 6 | (at[3] & 0x3Fu);
      *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      at += 4;
    } else {
      *out++ = u'\uFFFD';
      // Steps over one byte only, so the next is tried as a lead: E2 82 41 gives U+FFFD twice,
      // then 'A'.
      at += 1;
    }
  }
  return static_cast<std::size_t>(out - begin);
}

// The templates are defined in this source file, so other files can link only to the
// instantiations listed here.
template bool is_ascii_over<simd::ScalarLanes>(std::string_view) noexcept;
template std::size_t utf8_to_utf16_over<simd::ScalarLanes>(std::string_view, char16_t*) noexcept;
#if MSGSCAN_NATIVE_LANES
// Left out where NativeLanes is ScalarLanes, as the same instantiation may not be defined twice.
template bool is_ascii_over<simd::NativeLanes>(std::string_view) noexcept;
template std::size_t utf8_to_utf16_over<simd::NativeLanes>(std::string_view, char16_t*) noexcept;
#endif

bool is_ascii(std::string_view bytes) noexcept {
  return is_ascii_over<simd::NativeLanes>(bytes);
}
std::size_t utf8_to_utf16(std::string_view utf8, char16_t* out) noexcept {
  return utf8_to_utf16_over<simd::NativeLanes>(utf8, out);
}

}  // namespace msgscan

#include "util/utf16_offsets.h"

#include <cstring>

namespace msgscan {
namespace {

constexpr std::uint64_t high_bits = 0x8080'8080'8080'8080;

// Per byte, the top bit set where the byte is a continuation byte (10xxxxxx).
std::uint64_t continuation_bytes(std::uint64_t w) noexcept {
  return w & ~(w << 1) & high_bits;
}

// Per byte, the top bit set where the byte leads a 4-byte character (11110xxx).
std::uint64_t four_byte_leads(std::uint64_t w) noexcept {
  return w & (w << 1) & (w << 2) & (w << 3) & ~(w << 4) & high_bits;
}

}  // namespace

std::uint64_t utf16_length(const char* start, const char* end) noexcept {
  // A character takes one unit for its lead byte, plus one more when it has four bytes.
  std::uint64_t units = static_cast<std::uint64_t>(end - start);
  for (; end - start >= 8; start += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, start, sizeof w);
    if ((w & high_bits) == 0) continue;
    units -= static_cast<std::uint64_t>(__builtin_popcountll(continuation_bytes(w)));
    units += static_cast<std::uint64_t>(__builtin_popcountll(four_byte_leads(w)));
  }
  for (; start != end; ++start) {
    const auto byte = static_cast<unsigned char>(*start);
    units -= (byte & 0xC0) == 0x80 ? 1 : 0;
    units += (byte & 0xF8) == 0xF0 ? 1 : 0;
  }
  return units;
}

}  // namespace msgscan

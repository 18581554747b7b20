#pragma once
// UTF-16 code units as UTF-8, converted the way the host converts a string for parseJson: a
// surrogate pair becomes one 4-byte character, and a lone surrogate (a high one not followed by a
// low one, or a low one on its own) becomes U+FFFD. So every unit maps to 1 to 3 bytes and a
// pair to 4: the output never needs more than 3 bytes a unit.

#include <cstddef>
#include <span>

namespace msgscan {

struct Utf8Conversion {
  std::size_t size = 0;   // bytes written
  bool ascii = true;      // every unit was below 0x80: byte offsets equal unit offsets
  bool replaced = false;  // a lone surrogate was written as U+FFFD
};

inline constexpr std::size_t utf8_bytes_per_unit = 3;

// Writes the UTF-8 form of `units` to `out`, which must hold utf8_bytes_per_unit bytes a unit.
Utf8Conversion utf16_to_utf8(std::span<const char16_t> units, char* out) noexcept;

// The bytes that utf16_to_utf8 would write for `units`.
std::size_t utf8_length(std::span<const char16_t> units) noexcept;

// The same two over the vector types of `Lanes` (util/vector.h). The functions above run them
// over simd::NativeLanes; they are also there for simd::ScalarLanes, so that tests hold both
// against a plain loop.
template <class Lanes>
Utf8Conversion utf16_to_utf8_over(std::span<const char16_t> units, char* out) noexcept;
template <class Lanes>
std::size_t utf8_length_over(std::span<const char16_t> units) noexcept;

}  // namespace msgscan

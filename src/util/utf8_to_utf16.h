#pragma once
// UTF-8 bytes as UTF-16 code units, for making a JavaScript string of a file's text faster than
// the host decodes UTF-8. The input is expected to be valid UTF-8 (checked before); any other
// input is still read only within its bounds and gives one unit per byte it cannot read.

#include <cstddef>
#include <string_view>

namespace msgscan {

// Whether every byte is below 0x80: such a text is its own Latin-1, byte for unit.
bool is_ascii(std::string_view bytes) noexcept;

// Writes the units of `utf8` to `out`, which must hold utf8.size() units; returns how many.
std::size_t utf8_to_utf16(std::string_view utf8, char16_t* out) noexcept;

// The same two over the vector types of `Lanes` (util/vector.h). The functions above run them
// over simd::NativeLanes; they are also there for simd::ScalarLanes, so that tests hold both
// against a plain loop.
template <class Lanes>
bool is_ascii_over(std::string_view bytes) noexcept;
template <class Lanes>
std::size_t utf8_to_utf16_over(std::string_view utf8, char16_t* out) noexcept;

}  // namespace msgscan

#pragma once
// UTF-16 code units narrowed to one byte each, for the byte scanner.
//
// The scanner gives a meaning only to ASCII bytes, so a text in which every unit is narrowed to
// min(unit, 0xFF) (ASCII units keep their value, every other unit becomes a byte of 0x80 or more)
// has the same entries at the same offsets: byte offsets into the narrowed text are offsets in
// UTF-16 units into the original. Control characters stay what they are, for the checks of a
// strict reading.

#include <cstddef>
#include <span>

#include "parser/control_bytes.h"

namespace msgscan {

struct NarrowedUnits {
  bool lone_surrogates = false;  // a surrogate stands without its other half (read as U+FFFD)
  // Of the narrowed bytes, counted while they are at hand. Its `ascii` is the units' too: a
  // narrowed byte is below 0x80 exactly when its unit is.
  ByteTally tally;
};

// Writes one byte per unit to `out` (units.size() bytes).
NarrowedUnits narrow_utf16(std::span<const char16_t> units, char* out) noexcept;

// The same over the vector types of `Lanes` (util/vector.h). narrow_utf16 runs it over
// simd::NativeLanes; it is also there for simd::ScalarLanes, so that tests hold both against a
// plain loop.
template <class Lanes>
NarrowedUnits narrow_utf16_over(std::span<const char16_t> units, char* out) noexcept;

}  // namespace msgscan

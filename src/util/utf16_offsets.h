#pragma once
// Byte locations in a UTF-8 text as offsets in UTF-16 code units, the units in which JavaScript
// indexes the same text: every character takes one unit, except those of four bytes (outside the
// Basic Multilingual Plane), which take two.
//
// Utf16Offsets answers for locations in ascending order and resumes where the last answer
// stopped, so converting every position of a scan costs one pass over the text in all. Locations
// must fall on character boundaries, at or after the last one asked.

#include <cstddef>
#include <cstdint>

namespace msgscan {

// UTF-16 units of the UTF-8 bytes in [start, end), which must begin and end on character
// boundaries.
std::uint64_t utf16_length(const char* start, const char* end) noexcept;

// The same over the vector types of `Lanes` (util/vector.h). utf16_length runs it over
// simd::NativeLanes; it is also there for simd::ScalarLanes, so that tests hold both against a
// plain loop.
template <class Lanes>
std::uint64_t utf16_length_over(const char* start, const char* end) noexcept;

class Utf16Offsets {
 public:
  // `ascii`: the text is known to hold only ASCII, so offsets are byte indices.
  Utf16Offsets(const char* text, bool ascii) noexcept : text_(text), at_(text), ascii_(ascii) {}

  std::uint64_t offset_of(const char* location) noexcept {
    if (ascii_) return static_cast<std::uint64_t>(location - text_);
    units_ += utf16_length(at_, location);
    at_ = location;
    return units_;
  }

 private:
  const char* text_;
  const char* at_;
  std::uint64_t units_ = 0;
  bool ascii_;
};

}  // namespace msgscan

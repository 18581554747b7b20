#pragma once
// The control characters of a text (bytes below 0x20), counted a vector at a time, and
// whether it is ASCII. A strict reading of JSON that has counted the tabs, line feeds and carriage
// returns it passed between tokens knows, when the counts agree, that no string holds a control
// character: the only other places a byte can stand.

#include <cstdint>
#include <string_view>

namespace msgscan {

struct ByteTally {
  std::uint64_t controls = 0;
  bool ascii = true;  // no byte of 0x80 or more
  bool operator==(const ByteTally&) const = default;
};

// Adds the bytes of `text` to `tally`, so that a text can be counted piece by piece.
void add_json_bytes(std::string_view text, ByteTally& tally) noexcept;

// The same over the vector types of `Lanes` (util/vector.h). add_json_bytes runs it over
// simd::NativeLanes; it is also there for simd::ScalarLanes, so that tests hold both against a
// plain loop.
template <class Lanes>
void add_json_bytes_over(std::string_view text, ByteTally& tally) noexcept;

inline ByteTally tally_json_bytes(std::string_view text) noexcept {
  ByteTally tally;
  add_json_bytes(text, tally);
  return tally;
}

}  // namespace msgscan

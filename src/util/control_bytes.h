#pragma once
// The bytes of a text that a strict reading of JSON must account for, counted sixteen at a time:
// white-space control characters (tab, line feed, carriage return), which may stand between
// tokens but not inside a string; every other control character (below 0x20), which may stand
// nowhere; and backslashes, which may stand only in escapes inside strings. A reading that has
// accounted for each of them where it passed knows that no string holds one it did not see.

#include <cstdint>
#include <string_view>

namespace msgscan {

struct ByteTally {
  std::uint64_t space_controls = 0;
  std::uint64_t other_controls = 0;
  std::uint64_t backslashes = 0;
  bool ascii = true;  // no byte of 0x80 or more
  bool operator==(const ByteTally&) const = default;
};

// Adds the bytes of `text` to `tally`, so that a text can be counted piece by piece.
void add_json_bytes(std::string_view text, ByteTally& tally) noexcept;

inline ByteTally tally_json_bytes(std::string_view text) noexcept {
  ByteTally tally;
  add_json_bytes(text, tally);
  return tally;
}

}  // namespace msgscan

#pragma once
// Backslash escapes of a value held as UTF-16 units, decoded straight into UTF-16 units: what
// parser/escape_decoding.h gives for the value's UTF-8 form (utf16_to_utf8: a lone surrogate
// reads as U+FFFD), converted back to UTF-16, without the two conversions or a block of its own.
//
// The escapes are read by the one grammar (parser/json_escape.h) over the value's narrowed bytes
// (parser/utf16_narrowing.h): every byte an escape is made of is ASCII, and an ASCII unit
// narrows to itself, so the reading is the same at the same offsets. The one place where units
// and UTF-8 bytes part is the pair of bytes between a high surrogate's escape and its low one's:
// when those two units are not both ASCII, the value is left to the UTF-8 route (needs_utf8).

#include <cstddef>
#include <span>
#include <string_view>

namespace msgscan {

struct UnitDecoding {
  enum class Outcome {
    decoded,     // `size` units written
    unreadable,  // an escape the decoding rejects (parser/escape_decoding.h)
    needs_utf8,  // decode the value's UTF-8 form instead
  };
  Outcome outcome = Outcome::unreadable;
  std::size_t size = 0;
};

// `narrowed` is the narrowing of `units` (as many bytes); `lone_surrogates` whether the units may
// hold one (the narrowing tells for a whole text): without, text is copied as it stands. `out`
// has room for units.size() units, which is enough: no escape decodes to more units than it is
// written with. Never reads outside its inputs.
UnitDecoding decode_unit_escapes(std::span<const char16_t> units, std::string_view narrowed,
                                 bool lone_surrogates, char16_t* out) noexcept;

}  // namespace msgscan

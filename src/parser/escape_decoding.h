#pragma once
// Backslash escapes of a value, decoded.
//
// `\b \f \n \r \t` give their control characters, `\uXXXX` (or `\u+XXX`) the character it names,
// with a high surrogate joined to the low one that follows after two skipped bytes; a backslash
// before any other character drops only the backslash. A decoded escape is never read again.
// Failures (no text): a backslash at the very end, a non-hex digit where one is needed, fewer
// bytes than a `\u` escape needs, a low surrogate on its own, or a pair whose second half is not
// DC00-DFFF. Never reads outside `text`; the result is never longer than `text`. Each escape is
// read by the grammar that the strict reading checks with (parser/json_escape.h).

#include <optional>
#include <string_view>

#include "util/result.h"
#include "util/shared_text.h"

namespace msgscan {

// Exhausted memory ends the process.
std::optional<SharedText> decode_escapes(std::string_view text) noexcept;

// Why try_decode_escapes gives no text.
enum class DecodeFailure {
  unreadable,     // one of the failures above
  out_of_memory,  // the block for the text was not to be had
};

// The same decoding, for callers that report exhausted memory themselves.
Result<SharedText, DecodeFailure> try_decode_escapes(std::string_view text) noexcept;

// The same, but a `\u` escape of a surrogate without its other half as JSON reads it
// (json_lone_surrogate) gives U+FFFD, where the decoding above fails: for scanJson's entries,
// which go on past such a value (parseJson's stop there).
Result<SharedText, DecodeFailure> try_decode_escapes_lone_replaced(std::string_view text) noexcept;

}  // namespace msgscan

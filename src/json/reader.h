#pragma once
// A strict reading of a whole JSON text as a tape of tokens, for the catalogue layouts.
//
// One pass over UTF-8 bytes with an explicit stack of the open containers, so that no depth of
// nesting recurses; the stack and the tape both grow with the text, never beyond it. The text
// must begin (after a byte order mark and white space) with an object. The first place where the
// text departs from the JSON grammar ends the reading: the tape then holds every token read
// whole before that place, and the containers still open end where the tape ends. A text that
// JSON.parse accepts reads to its end. A `\u` escape of a lone surrogate is JSON's; its text has
// no UTF-8 form, so it is decoded to the surrogate's generalized form (json/lone_surrogates.h)
// and the escape's place is kept for the layouts to report.
//
// Token order is text order. A container's token is followed by the tokens it holds; in an
// object they alternate member name, member value. Offsets are byte offsets into the text.
//
// Memory that is not to be had ends the reading with no tape at all (nullopt): every block of
// the scan is a GrowableBuffer, so that the caller reports it instead of the process ending.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "problems/problem.h"
#include "util/growable_buffer.h"

namespace msgscan {

enum class TokenKind : std::uint8_t { object, array, string, scalar };

struct Token {
  std::uint32_t begin = 0;  // the first byte: `{`, `[`, the opening quote, a scalar's first byte
  std::uint32_t end = 0;    // past the last byte (a container's closing bracket, or where the
                            // tape ended inside it)
  // Containers: the index of the first token after everything they hold. Strings with escapes:
  // the index of their decoded text in StructureScan::decoded.
  std::uint32_t link = 0;
  TokenKind kind = TokenKind::scalar;
  bool escaped = false;         // a string that holds a backslash
  bool lone_surrogate = false;  // a string that holds a `\u` escape of a lone surrogate
};

// What the grammar expected at a fault, in the innermost open container.
enum class Expected : std::uint8_t {
  object,        // the text's first value: the catalogue's object
  name_or_end,   // after `{`
  name,          // after `,` in an object
  colon,         // after a member name
  value,         // after `:`
  value_or_end,  // after `[`
  element,       // after `,` in an array
  comma_or_end,  // after a value in a container
  nothing,       // after the root object
};
inline constexpr std::array<std::string_view, 9> expected_names{
    "object",       "name-or-end", "name",         "colon",  "value",
    "value-or-end", "element",     "comma-or-end", "nothing"};

// What stands at a fault's place, classified as its words need it.
enum class Found : std::uint8_t {
  end,           // the text ends there
  comment,       // `//` or `/*`
  single_quote,  // `'`
  number,        // `-`, `+`, `.` or a digit
  leading_zero,  // a digit right after a value of `0` or `-0`
  word,          // a letter, `_` or `$`
  comma,         // `,` (after a value: followed by white space to the text's end)
  close_object,  // `}`
  close_array,   // `]`
  string,        // `"`
  open_object,   // `{`
  open_array,    // `[`
  other,         // anything else
};
inline constexpr std::array<std::string_view, 13> found_names{
    "end",          "comment",     "single-quote", "number",      "leading-zero", "word", "comma",
    "close-object", "close-array", "string",       "open-object", "open-array",   "other"};

struct SyntaxFault {
  std::size_t offset = 0;  // the text's length when it ended too early
  Problem reason = Problem::skipped_text;
  // The grammar at the place: what it expected and what stands there. After a value, a comma
  // that leads to a fault is looked past: the fault stays at the comma, and `expected` and
  // `found` are those after it ("trailing comma before `}`" is a name expected, `}` found).
  Expected expected = Expected::object;
  Found found = Found::end;
  bool in_string = false;  // the text ended inside a string
  // The innermost container open at the place, if any (object or array).
  std::optional<TokenKind> open;
};

// Where a decoded text lies in StructureScan::decoded_bytes.
struct DecodedText {
  std::uint32_t begin = 0;
  std::uint32_t size = 0;  // never more than the string's bytes in the text
};

struct StructureScan {
  GrowableBuffer<Token> tokens;
  GrowableBuffer<DecodedText> decoded;
  GrowableBuffer<char> decoded_bytes;  // every decoded text, one after the other
  // The backslash of each `\u` escape of a lone surrogate, in text order.
  GrowableBuffer<std::uint32_t> lone_surrogates;
  std::optional<SyntaxFault> fault;
  // The opening quote of a member name that the reading ended inside, if it did.
  std::optional<std::uint32_t> unfinished_name;

  // The index past `index` and everything it holds.
  std::uint32_t next(std::uint32_t index) const noexcept {
    const Token& token = tokens[index];
    return token.kind == TokenKind::object || token.kind == TokenKind::array ? token.link
                                                                             : index + 1;
  }
  // A string token's text, decoded (a view into `text` when it holds no escape).
  std::string_view string(std::string_view text, std::uint32_t index) const noexcept {
    const Token& token = tokens[index];
    if (token.escaped) {
      const DecodedText decoded_text = decoded[token.link];
      return {decoded_bytes.data() + decoded_text.begin, decoded_text.size};
    }
    return text.substr(token.begin + 1, token.end - token.begin - 2);
  }
};

// `text` must be shorter than 4 GiB (offsets are 32-bit). Nullopt when memory ran out.
// `stop`: the reading ends there, as if the text ended there (the grammar's state at a place
// is the fault of the reading up to it); what stands at `stop` is still classified from the
// whole text. Past the text's size it is the text's size.
std::optional<StructureScan> scan_structure(std::string_view text,
                                            std::size_t stop = SIZE_MAX) noexcept;

}  // namespace msgscan

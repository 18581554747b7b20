#pragma once
// The reader's tape and fault (json/reader.h) in the numbers a result record holds
// (record/tape_record.h writes them into the kind `tape`): each token's row of tape_token_fields
// in UTF-16 offsets with lines and columns, the fault's place and words, and a summary of the
// member names.
//
// Token fields: kind (an index of tape_token_kinds); flags (1: the string holds an escape, 2: it
// holds a lone surrogate escape); begin and end (UTF-16 offsets, end exclusive: past a
// container's closing bracket, or where the tape ended inside it); next (the index past the
// token and everything it holds); line and col of begin (line feeds end lines; byte columns of
// UTF-8, from 1).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "util/growable_buffer.h"

namespace msgscan {

inline constexpr std::array<std::string_view, 7> tape_token_fields{"kind", "flags", "begin", "end",
                                                                   "next", "line",  "col"};
// The place of each token field in tape_token_fields.
namespace tape_field {
enum : std::uint32_t { kind, flags, begin, end, next, line, col };
}
inline constexpr std::uint32_t tape_stride = tape_token_fields.size();
static_assert(tape_token_fields[tape_field::col] == "col" && tape_stride == tape_field::col + 1);

// TokenKind's names, in its order.
inline constexpr std::array<std::string_view, 4> tape_token_kinds{"object", "array", "string",
                                                                  "scalar"};
// A fault's innermost open container.
inline constexpr std::array<std::string_view, 3> tape_open_containers{"none", "object", "array"};

// No place to stop at: the text is read whole.
inline constexpr std::uint32_t read_whole = UINT32_MAX;

struct TapeFault {
  std::uint32_t reason = 0;  // a Problem
  std::uint32_t offset = 0;  // UTF-16 units
  std::uint32_t line = 0;
  std::uint32_t col = 0;
  std::uint32_t expected = 0;  // an Expected
  std::uint32_t found = 0;     // a Found
  bool in_string = false;
  std::uint32_t open = 0;  // an index of tape_open_containers
};

struct TapeRows {
  GrowableBuffer<std::uint32_t> tokens;  // tape_stride words a token
  std::optional<TapeFault> fault;        // none when the text read whole
  std::uint32_t arrays = 0;              // how many arrays the tape holds
  bool repeated_name = false;            // an object gives one decoded member name twice
  bool separated_name = false;           // a member name holds the separator (never an empty one)
};

// The reading of `text` (UTF-8, shorter than 4 GiB), stopped at `stop_units` (a UTF-16 offset;
// see scan_structure's `stop`) unless that is read_whole. `ascii`: the text has no byte of 0x80
// or more, when the caller knows it (else it is looked for). `separator`: what joins a key path,
// for the summary. Nullopt when memory ran out.
std::optional<TapeRows> read_tape(std::string_view text, std::uint32_t stop_units,
                                  std::optional<bool> ascii = {},
                                  std::string_view separator = {}) noexcept;

}  // namespace msgscan

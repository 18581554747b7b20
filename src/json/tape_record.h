#pragma once
// The reader's tape and fault (json/reader.h) as the numbers both bindings hand over, read by one
// decoder (lib/structure.js). The record describes itself, so that the decoder holds no layout
// constant: 32-bit words,
//   header  version, header size, token count, token stride, where the tokens start, where the
//           fault starts, where the summary starts, where the names start
//   tokens  count × stride words, each token's fields in the order of the `token` name list
//   fault   the fields of the `fault` name list (`present` 0 when the text read whole)
//   summary the fields of the `summary` name list: how many arrays the tape holds, whether an
//           object gives a decoded member name twice, whether a member name holds the
//           separator (never, for an empty one)
//   names   the number of lists, then each list: its name, its number of names, its names; a
//           name is its length and then its ASCII bytes, one a word
// The lists: `token`, `fault` and `summary` (field names; a field's offset is its place in its
// list), `kind` (TokenKind), `expected` and `found` (the fault's Expected and Found), `reason`
// (every problem by its number), `open` (a fault's innermost open container: none, object or
// array).
//
// Token fields: kind; flags (1: the string holds an escape, 2: it holds a lone surrogate escape);
// begin and end (UTF-16 offsets, end exclusive: past a container's closing bracket, or where the
// tape ended inside it); next (the index past the token and everything it holds); line and col
// of begin (line feeds end lines; byte columns of UTF-8, from 1). Fault fields: present, reason,
// offset, line, col, expected, found, inString, open.

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/growable_buffer.h"

namespace msgscan {

inline constexpr std::uint32_t tape_record_version = 1;
// No place to stop at: the text is read whole.
inline constexpr std::uint32_t read_whole = UINT32_MAX;

// The record of the reading of `text` (UTF-8, shorter than 4 GiB), stopped at `stop_units`
// (a UTF-16 offset; see scan_structure's `stop`) unless that is read_whole. `ascii`: the text
// has no byte of 0x80 or more, when the caller knows it (else it is looked for). `separator`:
// what joins a key path, for the summary. Nullopt when memory ran out.
std::optional<GrowableBuffer<std::uint32_t>> tape_record(std::string_view text,
                                                         std::uint32_t stop_units,
                                                         std::optional<bool> ascii = {},
                                                         std::string_view separator = {}) noexcept;

}  // namespace msgscan

#pragma once
// The problems a structured catalogue scan reports, and the names JavaScript sees for them.
//
// The first five are faults of the JSON text, after which the scan stops (with the meanings the
// flat scan gives them); the others are faults of the catalogue, after which it goes on.

#include <array>
#include <cstdint>
#include <string_view>

namespace msgscan {

enum class CatalogProblem : std::uint8_t {
  not_an_object,      // the text does not begin with `{` (after a byte order mark, white space)
  unexpected_end,     // the text ends inside a token or before the closing brace
  bad_escape,         // an escape that JSON does not have, or a lone surrogate escape
  control_character,  // a raw control character inside a string
  skipped_text,       // a character the grammar has no place for: a trailing or missing comma,
                      // a bad number or literal, text after the closing brace
  not_a_string,       // a number, literal (or, where the layout wants a string, an object or
                      // array) where a message belongs
  duplicate_key,      // a member name that an earlier member of the same object has, decoded
  key_collision,      // a message key that an earlier message has through a different path
  missing_message,    // an entry of the `messages` layout without its message
  orphan_metadata,    // an ARB `@name` object with no member `name` beside it
};

inline constexpr std::array<std::string_view, 10> catalog_problem_names{
    "not-an-object", "unexpected-end", "bad-escape",    "control-character", "skipped-text",
    "not-a-string",  "duplicate-key",  "key-collision", "missing-message",   "orphan-metadata",
};

// Whether the scan stops at the problem.
constexpr bool is_syntax_problem(CatalogProblem problem) noexcept {
  return problem <= CatalogProblem::skipped_text;
}

}  // namespace msgscan

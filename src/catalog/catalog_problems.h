#pragma once
// The problems a structured catalogue scan reports, and the names JavaScript sees for them.
//
// The first five are faults of the JSON text, after which the scan stops (with the meanings the
// flat scan gives them); the others are faults of the catalogue, after which it goes on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace msgscan {

enum class CatalogProblem : std::uint8_t {
  not_an_object,      // the text does not begin with `{` (after a byte order mark, white space)
  unexpected_end,     // the text ends inside a token or before the closing brace
  bad_escape,         // an escape that JSON does not have
  control_character,  // a raw control character inside a string
  skipped_text,       // a character the grammar has no place for: a trailing or missing comma,
                      // a bad number or literal, text after the closing brace
  not_a_string,       // a number, literal (or, where the layout wants a string, an object or
                      // array) where a message belongs
  duplicate_key,      // a member name that an earlier member of the same object has, decoded
  key_collision,      // a message key that an earlier message has through a different path
  missing_message,    // an entry of the `messages` layout without its message
  orphan_metadata,    // an ARB `@name` object with no member `name` beside it
  too_deep,           // a container whose members' paths would pass max_path_depth segments:
                      // nothing inside it is read
  lone_surrogate,     // a `\u` escape of a surrogate without its other half, or a member name
                      // of UTF-16 text holding a raw one: read as U+FFFD
};

inline constexpr std::array<std::string_view, 12> catalog_problem_names{
    "not-an-object",   "unexpected-end",  "bad-escape",    "control-character",
    "skipped-text",    "not-a-string",    "duplicate-key", "key-collision",
    "missing-message", "orphan-metadata", "too-deep",      "lone-surrogate",
};
static_assert(catalog_problem_names.size() ==
                  static_cast<std::size_t>(CatalogProblem::lone_surrogate) + 1,
              "one name for each problem");

// The most segments a message's path has: deeper containers are reported as too_deep and not
// read, so that the messages' paths (an array each for JavaScript) stay within a bound of the
// text's size.
inline constexpr std::uint32_t max_path_depth = 64;

// Whether the scan stops at the problem.
constexpr bool is_syntax_problem(CatalogProblem problem) noexcept {
  return problem <= CatalogProblem::skipped_text;
}

}  // namespace msgscan

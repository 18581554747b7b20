#pragma once
// Every reason a scan reports, with the word each binding gives its callers for it: the one
// table of them. The words are the product's vocabulary; a binding lists them from here and adds
// none.
//
// Two scans report them. The structured catalogue scan may report any, and its bindings pass a
// problem as its index in `problem_names` (this enum's order). The flat strict reading (the
// `problem` of scanJson) reports the first seven only, and its bindings pass a problem as its
// index in `flat_problem_names`, an order of its own that callers already hold.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace msgscan {

enum class Problem : std::uint8_t {
  not_an_object,      // the text does not begin with `{` (after a byte order mark, white space)
  unexpected_end,     // the text ends inside a token or before the closing brace: a cut file, an
                      // unclosed string
  bad_escape,         // an escape that JSON does not have
  control_character,  // a raw line feed or other control character inside a key or value
  skipped_text,       // a character the grammar has no place for: a trailing or missing comma,
                      // a bad number or literal, junk between entries or after the closing brace
  not_a_string,       // a value that is not a string where a message belongs: a number, a
                      // literal (or, where the layout wants a string, an object or array)
  duplicate_key,      // a member name that an earlier member of the same object has, decoded
  key_collision,      // a message key that an earlier message has through a different path
  missing_message,    // an entry of the `messages` layout without its message
  orphan_metadata,    // an ARB `@name` object with no member `name` beside it
  too_deep,           // a container whose members' paths would pass max_path_depth segments:
                      // nothing inside it is read
  lone_surrogate,     // a `\u` escape of a surrogate without its other half (read as U+FFFD in
                      // a value), or a member name of UTF-16 text holding a raw one, which reads
                      // as U+FFFD, so that two such names can read the same
};

struct ProblemEntry {
  Problem problem;
  std::string_view name;
  bool syntax;  // a fault of the JSON text: the catalogue scan stops at it
};

// In the enum's order (checked below).
inline constexpr std::array problem_table{
    ProblemEntry{Problem::not_an_object, "not-an-object", true},
    ProblemEntry{Problem::unexpected_end, "unexpected-end", true},
    ProblemEntry{Problem::bad_escape, "bad-escape", true},
    ProblemEntry{Problem::control_character, "control-character", true},
    ProblemEntry{Problem::skipped_text, "skipped-text", true},
    ProblemEntry{Problem::not_a_string, "not-a-string", false},
    ProblemEntry{Problem::duplicate_key, "duplicate-key", false},
    ProblemEntry{Problem::key_collision, "key-collision", false},
    ProblemEntry{Problem::missing_message, "missing-message", false},
    ProblemEntry{Problem::orphan_metadata, "orphan-metadata", false},
    ProblemEntry{Problem::too_deep, "too-deep", false},
    ProblemEntry{Problem::lone_surrogate, "lone-surrogate", false},
};

// The problems the flat strict reading reports, in the order its bindings number them.
inline constexpr std::array flat_problems{
    Problem::not_an_object,     Problem::not_a_string, Problem::unexpected_end, Problem::bad_escape,
    Problem::control_character, Problem::skipped_text, Problem::lone_surrogate,
};

constexpr const ProblemEntry& entry_of(Problem problem) noexcept {
  return problem_table[static_cast<std::size_t>(problem)];
}

constexpr std::string_view name_of(Problem problem) noexcept {
  return entry_of(problem).name;
}

// Whether the catalogue scan stops at the problem.
constexpr bool is_syntax_problem(Problem problem) noexcept {
  return entry_of(problem).syntax;
}

// The index of a problem the flat strict reading reports in flat_problems.
constexpr std::uint32_t flat_code(Problem problem) noexcept {
  for (std::uint32_t i = 0; i < flat_problems.size(); ++i) {
    if (flat_problems[i] == problem) return i;
  }
  return static_cast<std::uint32_t>(flat_problems.size());  // not one it reports
}

namespace problem_detail {
constexpr auto all_names() noexcept {
  std::array<std::string_view, problem_table.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = problem_table[i].name;
  return names;
}
constexpr auto flat_names() noexcept {
  std::array<std::string_view, flat_problems.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = name_of(flat_problems[i]);
  return names;
}
constexpr bool in_enum_order() noexcept {
  for (std::size_t i = 0; i < problem_table.size(); ++i) {
    if (static_cast<std::size_t>(problem_table[i].problem) != i) return false;
  }
  return true;
}
}  // namespace problem_detail

// The names by Problem, and by flat code.
inline constexpr auto problem_names = problem_detail::all_names();
inline constexpr auto flat_problem_names = problem_detail::flat_names();

static_assert(problem_detail::in_enum_order(), "the table lists the problems in the enum's order");
static_assert(problem_table.size() == static_cast<std::size_t>(Problem::lone_surrogate) + 1,
              "one entry for each problem");
static_assert(flat_code(Problem::lone_surrogate) + 1 == flat_problems.size(),
              "the flat order names each of its problems once");

}  // namespace msgscan

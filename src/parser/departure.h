#pragma once
// Why a text is not one complete flat JSON catalogue, at the first place where it departs from
// one, and the word for each reason that every binding gives its callers. The words are the
// product's vocabulary: a binding lists them as they are here, in this order, and adds none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace msgscan {

enum class Departure : std::uint8_t {
  not_an_object,      // the text does not begin with `{` (after a byte order mark, white space)
  not_a_string,       // a value that is not a string: an object, an array, a number, a literal
  unexpected_end,     // the text ends before the closing brace: a cut file, an unclosed string
  bad_escape,         // an escape that JSON does not have
  control_character,  // a raw line feed or other control character inside a key or value
  skipped_text,       // other characters where only white space may stand: a trailing comma,
                      // a missing comma, junk between entries or after the closing brace
  lone_surrogate,     // a `\u` escape of a surrogate without its other half (JSON's, read as
                      // U+FFFD in a value), or a key of UTF-16 text holding a raw one, which
                      // reads as U+FFFD, so that two such keys can read the same
};

// The reasons by Departure.
inline constexpr std::array<std::string_view, 7> departure_reasons{
    "not-an-object",     "not-a-string", "unexpected-end", "bad-escape",
    "control-character", "skipped-text", "lone-surrogate",
};
static_assert(departure_reasons.size() == static_cast<std::size_t>(Departure::lone_surrogate) + 1,
              "one reason for each departure");

constexpr std::string_view reason_of(Departure departure) noexcept {
  return departure_reasons[static_cast<std::size_t>(departure)];
}

}  // namespace msgscan

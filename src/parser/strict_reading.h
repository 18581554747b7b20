#pragma once
// Where a text first departs from one flat JSON object of string keys to string values, read to
// its closing brace with nothing around its tokens but JSON white space (and a leading byte order
// mark). The scanner itself reads on past such places; this says where the first one is.
//
// StrictReading follows the entries that recognition gives, in order. For each one it checks,
// without a search of its own, that only white space stands between the tokens that recognition
// found and that the key and value hold no control character and only JSON's own escapes. When
// that fails, or when the scan ends, a plain strict walk from the end of the last entry that
// passed finds the exact place: everything before it is known to be well formed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "parser/entries.h"

namespace msgscan {

enum class Departure : std::uint8_t {
  not_an_object,      // the text does not begin with `{` (after a byte order mark, white space)
  not_a_string,       // a value that is not a string: an object, an array, a number, a literal
  unexpected_end,     // the text ends before the closing brace: a cut file, an unclosed string
  bad_escape,         // an escape that JSON does not have, or that cannot be decoded
  control_character,  // a raw line feed or other control character inside a key or value
  skipped_text,       // other characters where only white space may stand: a trailing comma,
                      // a missing comma, junk between entries or after the closing brace
};

// The codes that JavaScript sees, by Departure.
inline constexpr std::array<std::string_view, 6> departure_codes{
    "not-an-object", "not-a-string",      "unexpected-end",
    "bad-escape",    "control-character", "skipped-text",
};

struct DeparturePoint {
  std::size_t offset = 0;  // into the scanned text; its length when the text ended too early
  Departure reason = Departure::skipped_text;
};

class StrictReading {
 public:
  // `bom`: the length of the byte order mark that the text begins with (0 if none).
  StrictReading(std::string_view text, std::size_t bom) noexcept;

  // Each recognised and decoded entry, in text order.
  void entry(const RecognisedEntry& entry) noexcept;
  // Once the scan has ended, for whatever reason.
  void finish() noexcept;

  // After finish(): nothing when the text is a complete flat catalogue.
  const std::optional<DeparturePoint>& departure() const noexcept { return found_; }

 private:
  std::optional<DeparturePoint> walk() const noexcept;

  std::string_view text_;
  std::size_t resume_ = 0;  // just past the `{` or the last comma that passed
  std::size_t comma_ = 0;   // where that comma stands; meaningful when after_comma_
  bool after_comma_ = false;
  bool closed_ = false;  // the closing brace and the end of the text passed
  std::optional<DeparturePoint> found_;
};

}  // namespace msgscan

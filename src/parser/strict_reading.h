#pragma once
// Where a text first departs from one flat JSON object of string keys to string values, read to
// its closing brace with nothing around its tokens but JSON white space (and a leading byte order
// mark). The scanner itself reads on past such places; this says where the first one is.
//
// StrictReading follows the entries that recognition gives, in order. For each one it checks,
// without a search of its own, that only white space stands between the tokens that recognition
// found, and it walks the escapes of a value that has them. What it does not look at, the bytes
// inside keys and values, is accounted for once at the end: every tab, line feed, carriage return
// and backslash of the text must be one that it passed between tokens or in an escape, and no
// other control character may stand anywhere (util/control_bytes.h). When anything fails, a plain
// strict walk finds the exact place, from the end of the last entry that passed when the text
// before it is accounted for, from the start otherwise.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "parser/entries.h"
#include "util/control_bytes.h"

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

  // Each recognised and decoded entry, in text order. Inline: it runs once per entry, and its
  // common path is a few byte compares over the white space between the tokens.
  [[gnu::always_inline]] void entry(const RecognisedEntry& entry) noexcept {
    if (found_ || closed_) return;
    const char* const end = text_.data() + text_.size();
    std::uint64_t controls = 0;  // counted only once the entry has passed
    const char* at = skip_space(text_.data() + resume_, end, controls);
    if (at != entry.key.data() - 1) return depart();
    std::uint64_t backslashes = 0;
    if (entry.key_has_escape && !escaped_value(entry.key, backslashes)) return depart();
    at = skip_space(entry.key.data() + entry.key.size() + 1, end, controls);
    if (at == end || *at != ':') return depart();
    at = skip_space(at + 1, end, controls);
    if (at != entry.value.data() - 1) return depart();
    if (entry.has_escape && !escaped_value(entry.value, backslashes)) return depart();
    at = skip_space(entry.value.data() + entry.value.size() + 1, end, controls);
    if (at == end) return depart();
    if (*at == ',') {
      comma_ = static_cast<std::size_t>(at - text_.data());
      resume_ = comma_ + 1;
      after_comma_ = true;
    } else if (*at == '}' && skip_space(at + 1, end, controls) == end) {
      closed_ = true;
    } else {
      return depart();
    }
    space_controls_ += controls;
    backslashes_ += backslashes;
  }
  // Once the scan has ended, for whatever reason, with the tally of the whole text.
  void finish(const ByteTally& whole) noexcept;

  // After finish(): nothing when the text is a complete flat catalogue.
  const std::optional<DeparturePoint>& departure() const noexcept { return found_; }

 private:
  // Past the JSON white space at `at`, counting the tabs, line feeds and carriage returns.
  [[gnu::always_inline]] static const char* skip_space(const char* at, const char* end,
                                                       std::uint64_t& controls) noexcept {
    for (; at != end; ++at) {
      const char c = *at;
      if (c == ' ') continue;
      if (c != '\n' && c != '\r' && c != '\t') break;
      ++controls;
    }
    return at;
  }
  // A key or value with a backslash holds no control character and only escapes that JSON has
  // and that can be decoded; counts its backslashes.
  bool escaped_value(std::string_view value, std::uint64_t& backslashes) const noexcept;
  // The entry at hand departs somewhere: find where.
  [[gnu::cold]] void depart() noexcept;

  // Where a walk starts: just past the opening brace or a comma (at `comma`).
  struct Resume {
    std::size_t at = 0;
    std::size_t comma = 0;
    bool after_comma = false;
  };
  bool accounted_for(const ByteTally& tally) const noexcept;
  std::optional<DeparturePoint> departure_after_resume() const noexcept;
  Resume resume_from_start() const noexcept;
  std::optional<DeparturePoint> walk(Resume from) const noexcept;

  std::string_view text_;
  std::size_t bom_;
  std::size_t resume_ = 0;  // just past the `{` or the last comma that passed
  std::size_t comma_ = 0;   // where that comma stands; meaningful when after_comma_
  bool after_comma_ = false;
  bool closed_ = false;               // the closing brace and the end of the text passed
  std::uint64_t space_controls_ = 0;  // tabs, line feeds, carriage returns passed between tokens
  std::uint64_t backslashes_ = 0;     // backslashes passed in escapes
  std::optional<DeparturePoint> found_;
};

}  // namespace msgscan

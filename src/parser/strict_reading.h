#pragma once
// Where a text first departs from one flat JSON object of string keys to string values, read to
// its closing brace with nothing around its tokens but JSON white space (and a leading byte order
// mark). The scanner itself reads on past such places; this says where the first one is.
//
// StrictReading follows the entries that recognition gives, in order. For each one it checks,
// without a search of its own, that only white space stands between the tokens that recognition
// found, and it walks the escapes of each key or value that recognition saw a backslash in. What
// it does not look at, the bytes inside the other keys and values, is accounted for once at the
// end: every control character of the text must be a tab, line feed or carriage return that it
// passed between tokens (parser/control_bytes.h). When anything fails, a plain
// strict walk finds the exact place, from the end of the last entry that passed when the text
// before it is accounted for, from the start otherwise.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "parser/control_bytes.h"
#include "parser/departure.h"
#include "parser/entries.h"

namespace msgscan {

// JSON white space.
constexpr bool is_json_space(char c) noexcept {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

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
    const char* const base = text_.data();
    const char* const key_close = entry.key.data() + entry.key.size();
    const char* const value_close = entry.value.data() + entry.value.size();
    std::uint64_t controls = 0;  // counted only once the entry has passed
    // Recognition found the tokens; between them only white space may stand.
    const bool passed =
        blank(base + resume_, entry.key.data() - 1, controls) &&
        blank(key_close + 1, entry.colon, controls) &&
        blank(entry.colon + 1, entry.value.data() - 1, controls) &&
        blank(value_close + 1, entry.separator, controls) &&
        (!entry.key_has_escape || escaped(entry.key)) &&
        (!entry.has_escape || escaped(entry.value)) &&
        (*entry.separator == ',' || blank(entry.separator + 1, base + text_.size(), controls));
    if (!passed) return depart();
    if (*entry.separator == ',') {
      comma_ = static_cast<std::size_t>(entry.separator - base);
      resume_ = comma_ + 1;
      after_comma_ = true;
    } else {
      closed_ = true;
    }
    controls_ += controls;
  }
  // Once the scan has ended, for whatever reason, with the tally of the whole text.
  void finish(const ByteTally& whole) noexcept;

  // After finish(): nothing when the text is a complete flat catalogue.
  const std::optional<DeparturePoint>& departure() const noexcept { return found_; }

 private:
  // Whether [at, end) is JSON white space only, counting its tabs, line feeds and carriage
  // returns. Most gaps of a catalogue are empty or a space, or a line end and its indentation.
  [[gnu::always_inline]] static bool blank(const char* at, const char* end,
                                           std::uint64_t& controls) noexcept {
    for (; at != end; ++at) {
      const char c = *at;
      if (c == ' ') continue;
      if (!is_json_space(c)) return false;
      ++controls;
    }
    return true;
  }
  // A key or value with a backslash (recognition says which have one) holds only escapes that
  // JSON has and that can be decoded, and no control character.
  bool escaped(std::string_view string) const noexcept;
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
  bool closed_ = false;         // the closing brace and the end of the text passed
  std::uint64_t controls_ = 0;  // tabs, line feeds, carriage returns passed between tokens
  std::optional<DeparturePoint> found_;
};

}  // namespace msgscan

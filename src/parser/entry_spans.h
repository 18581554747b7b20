#pragma once
// Every entry of a catalogue as the places where it stands, for a caller that slices keys and
// values out of its own copy of the text (JavaScript's, indexed in UTF-16 code units).
//
// The entries are exactly those of the record path (open_document, read_entry): the same
// recognition over the same UTF-8 text, the same decoding, the same stop at the first entry that
// cannot be read or decoded. Only the output differs: no text is copied for a key or a value
// without escapes; the caller gets the token ranges, the line and column, and the decoded text
// of each value that holds a backslash.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "parser/entries.h"
#include "util/escape_decoding.h"
#include "util/shared_text.h"
#include "util/utf16_offsets.h"

namespace msgscan {

// One entry. Ranges are in UTF-16 code units, each covering its token with both quotes, end
// exclusive; line and col as in ParsedMessage (the value's opening quote, 1-based, byte column,
// low 32 bits).
struct EntrySpan {
  std::uint32_t key_start = 0;
  std::uint32_t key_end = 0;
  std::uint32_t value_start = 0;
  std::uint32_t value_end = 0;
  std::uint32_t line = 0;
  std::uint32_t col = 0;
};

// Calls visit(const EntrySpan&, const SharedText* decoded) for each entry in text order, with
// the decoded value when the value holds a backslash and null otherwise; visit returns false to
// stop. `ascii`: the text is known to be ASCII only. Offsets past 32 bits are the caller's to
// rule out (a JavaScript string never reaches them).
template <class Visit>
void for_each_entry_span(std::string_view text, bool ascii, Visit&& visit) {
  Utf16Offsets offsets(text.data(), ascii);
  const auto unit = [&](const char* location) {
    return static_cast<std::uint32_t>(offsets.offset_of(location));
  };
  ScanCursor cursor = open_document(text);
  while (has_more(cursor)) {
    const std::optional<RecognisedEntry> entry = recognise_entry(cursor);
    if (!entry) return;
    std::optional<SharedText> decoded;
    if (entry->has_escape) {
      decoded = decode_escapes(entry->value);
      if (!decoded) return;
    }
    const EntrySpan span{
        unit(entry->key.data() - 1),
        unit(entry->key.data() + entry->key.size() + 1),
        unit(entry->value.data() - 1),
        unit(entry->value.data() + entry->value.size() + 1),
        static_cast<std::uint32_t>(entry->line),
        static_cast<std::uint32_t>(entry->col),
    };
    if (!visit(span, decoded ? &*decoded : nullptr)) return;
  }
}

}  // namespace msgscan

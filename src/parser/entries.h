#pragma once
// Entries of a flat catalogue, recognised one at a time.
//
// open_document() moves a fresh cursor just past the text's first opening brace (failed when
// there is none). read_entry() recognises the next key/value pair and builds its record; it yields
// nothing when the entry cannot be read, which ends the document. Iterate while has_more():
//
//   auto cursor = open_document(text);
//   while (has_more(cursor)) { auto m = read_entry(cursor); if (!m) break; take(*m); }
//
// Keys are kept as written; a key ends at its first unescaped quote, and a closing brace in a key
// is an ordinary byte. A value ends at its first unescaped quote; a line feed after a value's first
// backslash makes the entry unreadable, one before it is part of the value and not counted as a
// line. After a value the first comma (another entry may follow) or closing brace (the document
// ends) is the separator. The line and column of an entry are those of its value's opening quote.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "parser/parsed_entry.h"
#include "parser/scan_cursor.h"

namespace msgscan {

// An entry as it stands in the text, before any copy: views into the text.
struct RecognisedEntry {
  std::string_view key;
  std::string_view value;           // escapes not decoded
  const char* colon = nullptr;      // the colon after the key
  const char* separator = nullptr;  // the comma or closing brace after the value
  bool has_escape = false;          // the value holds a backslash
  bool key_has_escape = false;      // the key holds a backslash
  std::uint64_t line = 0;
  std::uint64_t col = 0;
};

template <class Search>
BasicScanCursor<Search> open_document(std::string_view text) noexcept;

template <class Search>
bool has_more(const BasicScanCursor<Search>& cursor) noexcept {
  return !cursor.failed && cursor.at < cursor.end;
}

// Recognition alone: moves the cursor past the entry and its separator; nothing when the entry
// cannot be read.
template <class Search>
std::optional<RecognisedEntry> recognise_entry(BasicScanCursor<Search>& cursor) noexcept;

// Recognition, then the record. Nothing when the entry cannot be read or its value not decoded.
std::optional<ParsedEntry> read_entry(ScanCursor& cursor) noexcept;

inline ScanCursor open_document(std::string_view text) noexcept {
  return open_document<VectorSearch>(text);
}

// Runs the whole iteration, handing each record to take(ParsedEntry&&) before reading the next.
// take returns false to stop early.
template <class Take>
void for_each_entry(std::string_view text, Take&& take) {
  ScanCursor cursor = open_document(text);
  while (has_more(cursor)) {
    std::optional<ParsedEntry> message = read_entry(cursor);
    if (!message || !take(std::move(*message))) return;
  }
}

extern template ScanCursor open_document<VectorSearch>(std::string_view) noexcept;
extern template BasicScanCursor<ByteLoopSearch> open_document<ByteLoopSearch>(
    std::string_view) noexcept;
extern template std::optional<RecognisedEntry> recognise_entry(ScanCursor&) noexcept;
extern template std::optional<RecognisedEntry> recognise_entry(
    BasicScanCursor<ByteLoopSearch>&) noexcept;

}  // namespace msgscan

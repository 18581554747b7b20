#include "parser/entries.h"

#include <cassert>

namespace msgscan {
namespace {

// A key's closing quote, from cursor.at (just past its opening quote): its first unescaped quote.
// A closing brace inside a key is an ordinary byte, and line feeds in it are counted as lines,
// also one right after a backslash. cursor.at is not moved.
template <class Search>
[[gnu::always_inline]] inline const char* find_key_end(BasicScanCursor<Search>& cursor,
                                                       bool& has_escape) noexcept {
  const char* const end = cursor.end;
  const char* from = cursor.at;
  for (;;) {
    const char* hit = Search::find_far(from, end, '"', '\\', '\n');
    if (hit == nullptr) return nullptr;
    if (*hit == '"') return hit;
    if (*hit == '\\') {
      has_escape = true;
      if (hit + 1 == end) return nullptr;
      hit += 1;  // the escaped byte, whatever it is
      if (*hit != '\n') {
        from = hit + 1;
        continue;
      }
    }
    cursor.count_lines(1, hit);
    from = hit + 1;
  }
}

// A value's closing quote, from cursor.at (just past its opening quote). Line feeds are not lines
// here; one after the value's first backslash makes the value unreadable and fails the cursor.
// Bytes after a backslash are only compared with the three bytes that matter, so the walk may jump
// between them: every other byte would just clear the escaped state.
template <class Search>
[[gnu::always_inline]] inline const char* find_value_end(BasicScanCursor<Search>& cursor,
                                                         bool& has_escape) noexcept {
  const char* const end = cursor.end;
  const char* hit = Search::find_far(cursor.at, end, '"', '\\');
  if (hit == nullptr) return nullptr;
  if (*hit == '"') return hit;
  has_escape = true;
  for (;;) {
    assert(*hit == '\\');
    // hit is a backslash: the next byte is escaped, unless that is the end of the text.
    const char* escaped = hit + 1;
    if (escaped == end) return nullptr;
    if (*escaped == '\n') {
      cursor.failed = true;
      return nullptr;
    }
    hit = Search::find(escaped + 1, end, '"', '\\', '\n');
    if (hit == nullptr) return nullptr;
    if (*hit == '"') return hit;
    if (*hit == '\n') {
      cursor.failed = true;
      return nullptr;
    }
  }
}

// The entry at the cursor, which ends as recognise_entry documents.
template <class Search>
[[gnu::always_inline]] inline bool recognise(BasicScanCursor<Search>& cursor,
                                             RecognisedEntry& entry) noexcept {
  const char* const key_quote = cursor.next_quote();
  if (key_quote == nullptr) return false;
  bool key_has_escape = false;
  const char* const key_end = find_key_end(cursor, key_has_escape);
  if (key_end == nullptr) {
    cursor.failed = true;
    return false;
  }
  cursor.at = key_end + 1;
  const char* const colon = cursor.skip_past(':');
  if (colon == nullptr) return false;
  const char* const value_quote = cursor.next_quote();
  if (value_quote == nullptr) return false;
  entry.line = cursor.line;
  entry.col = static_cast<std::uint64_t>(cursor.at - cursor.line_start);
  bool has_escape = false;
  const char* const value_end = find_value_end(cursor, has_escape);
  if (value_end == nullptr) return false;
  cursor.at = value_end + 1;
  const char* const separator = cursor.next_separator();
  if (separator == nullptr) return false;
  entry.key = {key_quote + 1, static_cast<std::size_t>(key_end - key_quote - 1)};
  entry.value = {value_quote + 1, static_cast<std::size_t>(value_end - value_quote - 1)};
  entry.colon = colon;
  entry.separator = separator;
  entry.has_escape = has_escape;
  entry.key_has_escape = key_has_escape;
  return true;
}

// Recognition moves a local copy of the cursor and writes back what moved, once: the searches are
// calls, and fields read through the caller's cursor would be reloaded after each of them.
template <class Search>
[[gnu::always_inline]] inline bool recognise_at(BasicScanCursor<Search>& cursor,
                                                RecognisedEntry& entry) noexcept {
  BasicScanCursor<Search> local = cursor;
  const bool complete = recognise(local, entry);
  cursor.at = local.at;
  cursor.line = local.line;
  cursor.line_start = local.line_start;
  cursor.failed = local.failed;
  return complete;
}

}  // namespace

template <class Search>
BasicScanCursor<Search> open_document(std::string_view text) noexcept {
  BasicScanCursor<Search> cursor(text);
  cursor.skip_past('{');
  return cursor;
}

template <class Search>
std::optional<RecognisedEntry> recognise_entry(BasicScanCursor<Search>& cursor) noexcept {
  RecognisedEntry entry;
  if (!recognise_at(cursor, entry)) return std::nullopt;
  return entry;
}

std::optional<ParsedEntry> read_entry(ScanCursor& cursor) noexcept {
  RecognisedEntry entry;
  if (!recognise_at(cursor, entry)) return std::nullopt;
  return build_parsed_entry(entry.key, entry.value, entry.has_escape, entry.line, entry.col);
}

template ScanCursor open_document<VectorSearch>(std::string_view) noexcept;
template BasicScanCursor<ByteLoopSearch> open_document<ByteLoopSearch>(std::string_view) noexcept;
template std::optional<RecognisedEntry> recognise_entry(ScanCursor&) noexcept;
template std::optional<RecognisedEntry> recognise_entry(BasicScanCursor<ByteLoopSearch>&) noexcept;

}  // namespace msgscan

#include "parser/entries.h"

#include <cassert>

namespace msgscan {
namespace {

// Where a quoted run ends: its first quote that no odd run of backslashes escapes.
struct QuotedEnd {
  const char* quote = nullptr;  // null when the run is not closed
  bool has_escape = false;
};

// A key's closing quote. A closing brace inside a key is an ordinary byte, and line feeds in it
// are counted as lines, also one right after a backslash.
template <class Search>
const char* find_key_end(BasicScanCursor<Search>& cursor) noexcept {
  const char* const end = cursor.text + cursor.length;
  const char* from = cursor.text + cursor.position;
  std::uint64_t lines = 0;
  const char* last_line = nullptr;
  const char* quote = nullptr;
  for (;;) {
    const char* hit = Search::find(from, end, '"', '\\', '\n');
    if (hit == nullptr) break;
    if (*hit == '"') {
      quote = hit;
      break;
    }
    if (*hit == '\\') {
      if (hit + 1 == end) break;
      hit += 1;  // the escaped byte, whatever it is
      if (*hit != '\n') {
        from = hit + 1;
        continue;
      }
    }
    ++lines;
    from = last_line = hit + 1;
  }
  if (lines != 0) {
    cursor.line += lines;
    cursor.line_start = cursor.index_of(last_line);
  }
  return quote;
}

// A value's closing quote, from the byte after its opening quote. Line feeds are not lines here;
// one after the value's first backslash makes the value unreadable and sets `failed`. Bytes after
// a backslash are only compared with the three bytes that matter, so the walk may jump between
// them: every other byte would just clear the escaped state.
template <class Search>
QuotedEnd find_value_end(BasicScanCursor<Search>& cursor) noexcept {
  const char* const end = cursor.text + cursor.length;
  const char* hit = Search::find(cursor.text + cursor.position, end, '"', '\\');
  if (hit == nullptr) return {};
  if (*hit == '"') return {hit, false};
  for (;;) {
    assert(*hit == '\\');
    // hit is a backslash: the next byte is escaped, unless that is the end of the text.
    const char* escaped = hit + 1;
    if (escaped == end) return {};
    if (*escaped == '\n') {
      cursor.failed = true;
      return {};
    }
    hit = Search::find(escaped + 1, end, '"', '\\', '\n');
    if (hit == nullptr) return {};
    if (*hit == '"') return {hit, true};
    if (*hit == '\n') {
      cursor.failed = true;
      return {};
    }
  }
}

// After a value: a comma leaves the cursor just past it, a closing brace at the end of the text.
template <class Search>
bool pass_separator(BasicScanCursor<Search>& cursor) noexcept {
  const char* hit = cursor.seek(',', '}');
  if (hit == nullptr) {
    cursor.failed = true;
    return false;
  }
  cursor.position = *hit == ',' ? cursor.index_of(hit) + 1 : cursor.length;
  return true;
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
  const QuoteSearch key_open = cursor.next_quote();
  if (!key_open.found) return std::nullopt;
  const char* key_end = find_key_end(cursor);
  if (key_end == nullptr) {
    cursor.failed = true;
    return std::nullopt;
  }
  cursor.position = cursor.index_of(key_end) + 1;
  if (!cursor.skip_past(':')) return std::nullopt;
  const QuoteSearch value_open = cursor.next_quote();
  if (!value_open.found) return std::nullopt;

  RecognisedEntry entry;
  entry.line = cursor.line;
  entry.col = value_open.index - cursor.line_start;
  const QuotedEnd value_end = find_value_end(cursor);
  if (value_end.quote == nullptr) return std::nullopt;
  cursor.position = cursor.index_of(value_end.quote) + 1;
  if (!pass_separator(cursor)) return std::nullopt;

  const char* key_start = cursor.text + key_open.index;
  const char* value_start = cursor.text + value_open.index;
  entry.key = {key_start, static_cast<std::size_t>(key_end - key_start)};
  entry.value = {value_start, static_cast<std::size_t>(value_end.quote - value_start)};
  entry.has_escape = value_end.has_escape;
  return entry;
}

std::optional<ParsedMessage> read_entry(ScanCursor& cursor) noexcept {
  const std::optional<RecognisedEntry> entry = recognise_entry(cursor);
  if (!entry) return std::nullopt;
  return build_parsed_message(entry->key, entry->value, entry->has_escape, entry->line, entry->col);
}

template ScanCursor open_document<VectorSearch>(std::string_view) noexcept;
template BasicScanCursor<ByteLoopSearch> open_document<ByteLoopSearch>(std::string_view) noexcept;
template std::optional<RecognisedEntry> recognise_entry(ScanCursor&) noexcept;
template std::optional<RecognisedEntry> recognise_entry(BasicScanCursor<ByteLoopSearch>&) noexcept;

}  // namespace msgscan

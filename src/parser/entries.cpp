#include "parser/entries.h"

#include <cassert>

namespace msgscan {
namespace {

// The recognition of one entry works on a copy of the cursor's fields held in registers, and
// writes them back once, on every way out: the searches are calls, and fields read through the
// cursor would be reloaded after each of them.
template <class Search>
class EntryScan {
 public:
  explicit EntryScan(const BasicScanCursor<Search>& cursor) noexcept
      : text_(cursor.text),
        end_(cursor.text + cursor.length),
        at_(cursor.text + cursor.position),
        line_(cursor.line),
        line_start_(cursor.text + cursor.line_start) {}

  // Recognises the entry at the cursor's position; the cursor ends as recognise_entry documents.
  [[gnu::always_inline]] bool run(BasicScanCursor<Search>& cursor,
                                  RecognisedEntry& entry) noexcept {
    const bool complete = recognise(entry);
    cursor.position = static_cast<std::uint64_t>(at_ - text_);
    cursor.line = line_;
    cursor.line_start = static_cast<std::uint64_t>(line_start_ - text_);
    if (!complete && failed_) cursor.failed = true;
    return complete;
  }

 private:
  [[gnu::always_inline]] bool recognise(RecognisedEntry& entry) noexcept {
    const char* const key_start = next_quote();
    if (key_start == nullptr) return false;
    bool key_has_escape = false;
    const char* const key_end = find_key_end(key_has_escape);
    if (key_end == nullptr) return fail();
    at_ = key_end + 1;
    const char* const colon = seek(':');
    if (colon == nullptr) return fail();
    at_ = colon + 1;
    const char* const value_start = next_quote();
    if (value_start == nullptr) return false;
    entry.line = line_;
    entry.col = static_cast<std::uint64_t>(value_start - line_start_);
    bool has_escape = false;
    const char* const value_end = find_value_end(has_escape);
    if (value_end == nullptr) return false;
    at_ = value_end + 1;
    const char* const separator = seek(',', '}');
    if (separator == nullptr) return fail();
    at_ = *separator == ',' ? separator + 1 : end_;
    entry.key = {key_start, static_cast<std::size_t>(key_end - key_start)};
    entry.value = {value_start, static_cast<std::size_t>(value_end - value_start)};
    entry.colon = colon;
    entry.separator = separator;
    entry.has_escape = has_escape;
    entry.key_has_escape = key_has_escape;
    return true;
  }

  bool fail() noexcept {
    failed_ = true;
    return false;
  }

  void count_line(const char* line_feed) noexcept {
    ++line_;
    line_start_ = line_feed + 1;
  }

  // The first of the needles (never the line feed) at or after at_, counting the line feeds
  // passed. at_ is not moved. Null when none is left.
  template <class... Needles>
  [[gnu::always_inline]] const char* seek(Needles... needles) noexcept {
    assert(at_ <= end_);
    const CountedHit found = Search::find_counting_lines(at_, end_, needles...);
    if (found.line_feeds != 0) {
      line_ += found.line_feeds;
      line_start_ = found.last_line_feed + 1;
    }
    return found.hit;
  }

  // Just past the next quote, moving at_ there; null (failed) when a closing brace comes first
  // (at_ then goes to the end) or no quote is left (at_ unchanged).
  [[gnu::always_inline]] const char* next_quote() noexcept {
    const char* hit = seek('"', '}');
    if (hit == nullptr) {
      failed_ = true;
      return nullptr;
    }
    if (*hit == '}') {
      at_ = end_;
      failed_ = true;
      return nullptr;
    }
    at_ = hit + 1;
    return at_;
  }

  // A key's closing quote: its first unescaped quote. A closing brace inside a key is an
  // ordinary byte, and line feeds in it are counted as lines, also one right after a backslash.
  [[gnu::always_inline]] const char* find_key_end(bool& has_escape) noexcept {
    const char* from = at_;
    for (;;) {
      const char* hit = Search::find_far(from, end_, '"', '\\', '\n');
      if (hit == nullptr) return nullptr;
      if (*hit == '"') return hit;
      if (*hit == '\\') {
        has_escape = true;
        if (hit + 1 == end_) return nullptr;
        hit += 1;  // the escaped byte, whatever it is
        if (*hit != '\n') {
          from = hit + 1;
          continue;
        }
      }
      count_line(hit);
      from = hit + 1;
    }
  }

  // A value's closing quote, from at_ (just past its opening quote). Line feeds are not lines
  // here; one after the value's first backslash makes the value unreadable and fails. Bytes after
  // a backslash are only compared with the three bytes that matter, so the walk may jump between
  // them: every other byte would just clear the escaped state.
  [[gnu::always_inline]] const char* find_value_end(bool& has_escape) noexcept {
    const char* hit = Search::find_far(at_, end_, '"', '\\');
    if (hit == nullptr) return nullptr;
    if (*hit == '"') return hit;
    has_escape = true;
    for (;;) {
      assert(*hit == '\\');
      // hit is a backslash: the next byte is escaped, unless that is the end of the text.
      const char* escaped = hit + 1;
      if (escaped == end_) return nullptr;
      if (*escaped == '\n') {
        failed_ = true;
        return nullptr;
      }
      hit = Search::find(escaped + 1, end_, '"', '\\', '\n');
      if (hit == nullptr) return nullptr;
      if (*hit == '"') return hit;
      if (*hit == '\n') {
        failed_ = true;
        return nullptr;
      }
    }
  }

  const char* const text_;
  const char* const end_;
  const char* at_;
  std::uint64_t line_;
  const char* line_start_;
  bool failed_ = false;
};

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
  if (!EntryScan<Search>(cursor).run(cursor, entry)) return std::nullopt;
  return entry;
}

std::optional<ParsedMessage> read_entry(ScanCursor& cursor) noexcept {
  RecognisedEntry entry;
  if (!EntryScan<VectorSearch>(cursor).run(cursor, entry)) return std::nullopt;
  return build_parsed_message(entry.key, entry.value, entry.has_escape, entry.line, entry.col);
}

template ScanCursor open_document<VectorSearch>(std::string_view) noexcept;
template BasicScanCursor<ByteLoopSearch> open_document<ByteLoopSearch>(std::string_view) noexcept;
template std::optional<RecognisedEntry> recognise_entry(ScanCursor&) noexcept;
template std::optional<RecognisedEntry> recognise_entry(BasicScanCursor<ByteLoopSearch>&) noexcept;

}  // namespace msgscan

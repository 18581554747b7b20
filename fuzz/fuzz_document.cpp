// Document iteration over arbitrary bytes.
//
// For every input: the cursor invariants after every step; every key and value view inside the
// text; the same entries and cursor states with the vectorised search and with a plain byte loop;
// the same entries as a reference recogniser written out plainly, byte by byte; and read_entry
// giving exactly the records that recognition and decoding imply, with the cursor where
// recognition leaves it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "parser/entries.h"
#include "parser/escape_decoding.h"
#include "parser/parsed_entry.h"

namespace {

using msgscan::BasicScanCursor;
using msgscan_fuzz::check;

constexpr std::size_t npos = std::string_view::npos;

// An entry as offsets into the text, so that entries from different walks compare directly.
struct Entry {
  std::size_t key_begin = 0, key_size = 0;
  std::size_t value_begin = 0, value_size = 0;
  bool has_escape = false;
  std::uint64_t line = 0, col = 0;
  bool operator==(const Entry&) const = default;
};

struct CursorState {
  std::uint64_t position = 0, line = 0, line_start = 0;
  bool failed = false;
  bool operator==(const CursorState&) const = default;
};

template <class Search>
CursorState state_of(const BasicScanCursor<Search>& cursor) {
  return {cursor.index_of(cursor.at), cursor.line, cursor.index_of(cursor.line_start),
          cursor.failed};
}

struct Walk {
  std::vector<Entry> entries;
  std::vector<CursorState> states;  // after open_document, then after each recognise_entry
};

// The line feeds in text[0, end) that the cursor counts: all but those inside recognised values.
// A counted line feed never lies inside a value, so a value lies wholly before or wholly after
// any line start; `end` never decreases, and the values before it are subtracted once.
class LineLedger {
 public:
  explicit LineLedger(std::string_view text) : prefix_(text.size() + 1, 0) {
    for (std::size_t i = 0; i < text.size(); ++i) prefix_[i + 1] = prefix_[i] + (text[i] == '\n');
  }

  std::uint64_t counted_before(std::size_t end, const std::vector<Entry>& entries) {
    while (next_ < entries.size() && entries[next_].value_begin <= end) {
      const Entry& e = entries[next_++];
      const std::size_t value_end = std::min(end, e.value_begin + e.value_size);
      in_values_ += prefix_[value_end] - prefix_[e.value_begin];
    }
    return prefix_[end] - in_values_;
  }

 private:
  std::vector<std::uint64_t> prefix_;  // line feeds in text[0, i)
  std::size_t next_ = 0;
  std::uint64_t in_values_ = 0;
};

void check_step(std::string_view text, const CursorState& before, const CursorState& now,
                const std::vector<Entry>& entries, LineLedger& lines) {
  check(now.position <= text.size(), "position <= length");
  check(now.line_start <= text.size(), "line_start <= length");
  check(now.position >= before.position, "position never decreases");
  check(now.line >= before.line, "line never decreases");
  check(now.line_start >= before.line_start, "line_start never decreases");
  check(!before.failed || now.failed, "failed is never cleared");
  check(now.line_start == 0 || text[now.line_start - 1] == '\n',
        "line_start is 0 or just past a line feed");
  check((now.line == 1) == (now.line_start == 0), "line_start is 0 exactly while on line 1");
  if (now.failed) return;
  check(now.line_start <= now.position, "line_start <= position while not failed");
  check(now.line - 1 == lines.counted_before(now.line_start, entries),
        "line - 1 is the number of line feeds counted");
}

template <class Search>
Walk recognise_all(std::string_view text) {
  Walk walk;
  LineLedger lines(text);
  BasicScanCursor<Search> cursor = msgscan::open_document<Search>(text);
  walk.states.push_back(state_of(cursor));
  check_step(text, CursorState{0, 1, 0, false}, walk.states.back(), walk.entries, lines);
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  while (msgscan::has_more(cursor)) {
    const std::optional<msgscan::RecognisedEntry> entry = msgscan::recognise_entry(cursor);
    if (entry) {
      check(entry->key.data() >= begin && entry->key.data() + entry->key.size() <= end,
            "key view inside the text");
      check(entry->value.data() >= begin && entry->value.data() + entry->value.size() <= end,
            "value view inside the text");
      check(entry->has_escape == (entry->value.find('\\') != npos),
            "has_escape says whether the value holds a backslash");
      walk.entries.push_back({static_cast<std::size_t>(entry->key.data() - begin),
                              entry->key.size(),
                              static_cast<std::size_t>(entry->value.data() - begin),
                              entry->value.size(), entry->has_escape, entry->line, entry->col});
    }
    walk.states.push_back(state_of(cursor));
    check_step(text, walk.states[walk.states.size() - 2], walk.states.back(), walk.entries, lines);
    if (!entry) break;
  }
  return walk;
}

// The recognition rules written out plainly. Byte by byte: on well-formed UTF-8 that is the same
// as a walk by characters, since every byte that matters is ASCII.
class Reference {
 public:
  explicit Reference(std::string_view text) : text_(text) {}

  std::vector<Entry> entries() {
    std::vector<Entry> out;
    const std::size_t brace = find("{");
    if (brace == npos) return out;
    position_ = brace + 1;
    while (position_ < text_.size()) {
      const std::size_t key_open = find("\"}");
      if (key_open == npos || text_[key_open] == '}') break;
      const std::size_t key_close = key_end(key_open + 1);
      if (key_close == npos) break;
      position_ = key_close + 1;
      const std::size_t colon = find(":");
      if (colon == npos) break;
      position_ = colon + 1;
      const std::size_t value_open = find("\"}");
      if (value_open == npos || text_[value_open] == '}') break;
      Entry e;
      e.key_begin = key_open + 1;
      e.key_size = key_close - e.key_begin;
      e.value_begin = value_open + 1;
      e.line = line_;
      e.col = e.value_begin - line_start_;
      const std::size_t value_close = value_end(e.value_begin, e.has_escape);
      if (value_close == npos) break;
      e.value_size = value_close - e.value_begin;
      position_ = value_close + 1;
      const std::size_t separator = find(",}");
      if (separator == npos) break;
      position_ = text_[separator] == ',' ? separator + 1 : text_.size();
      out.push_back(e);
    }
    return out;
  }

 private:
  void line_feed(std::size_t at) {
    ++line_;
    line_start_ = at + 1;
  }

  // The first byte at or after position_ that is one of `wanted`, counting line feeds on the way.
  std::size_t find(std::string_view wanted) {
    for (std::size_t i = position_; i < text_.size(); ++i) {
      if (wanted.find(text_[i]) != npos) return i;
      if (text_[i] == '\n') line_feed(i);
    }
    return npos;
  }

  // A key's first unescaped quote; every line feed in the key counts, escaped or not.
  std::size_t key_end(std::size_t from) {
    bool escaped = false;
    for (std::size_t i = from; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '\n') line_feed(i);
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        return i;
      }
    }
    return npos;
  }

  // A value's first unescaped quote; line feeds are not lines, and one after the value's first
  // backslash makes it unreadable.
  std::size_t value_end(std::size_t from, bool& has_escape) const {
    std::size_t i = from;
    while (i < text_.size() && text_[i] != '"' && text_[i] != '\\') ++i;
    if (i == text_.size()) return npos;
    if (text_[i] == '"') return i;
    has_escape = true;
    bool escaped = false;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"' && !escaped) return i;
      if (c == '\n') return npos;
      escaped = c == '\\' ? !escaped : false;
    }
    return npos;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::uint64_t line_ = 1;
  std::size_t line_start_ = 0;
};

// read_entry must give, step by step, the record of each recognised entry (nothing once a value
// does not decode), leaving the cursor where recognition left it.
void check_records(std::string_view text, const Walk& walk) {
  msgscan::ScanCursor cursor = msgscan::open_document(text);
  check(state_of(cursor) == walk.states[0], "read path opens like the recognition path");
  for (std::size_t i = 0; msgscan::has_more(cursor); ++i) {
    const std::optional<msgscan::ParsedEntry> message = msgscan::read_entry(cursor);
    check(i + 1 < walk.states.size() && state_of(cursor) == walk.states[i + 1],
          "read_entry moves the cursor as recognise_entry does");
    if (i == walk.entries.size()) {
      check(!message, "read_entry yields an entry that recognition did not");
      return;
    }
    const Entry& e = walk.entries[i];
    const std::string_view key = text.substr(e.key_begin, e.key_size);
    const std::string_view value = text.substr(e.value_begin, e.value_size);
    // Decoded from an exact copy too, so that a read past the value's end is flagged.
    const msgscan_fuzz::Bytes copy = msgscan_fuzz::exact_copy(value);
    const std::optional<msgscan::SharedText> decoded =
        e.has_escape ? msgscan::decode_escapes({copy.data(), copy.size()})
                     : std::optional(msgscan::SharedText::copy_of(value));
    check(!decoded || decoded->size() <= value.size(), "decoding never lengthens a value");
    check(message.has_value() == decoded.has_value(), "a record exactly when the value decodes");
    if (!message) return;
    check(message->key.view() == key, "record key is the key as written");
    check(message->value.view() == decoded->view(), "record value is the decoded value");
    check(message->line == static_cast<std::uint32_t>(e.line), "record line");
    check(message->col == static_cast<std::uint32_t>(e.col), "record col");
    const std::optional<msgscan::ParsedEntry> built =
        msgscan::build_parsed_entry(key, value, e.has_escape, e.line, e.col);
    check(built && built->value.view() == message->value.view(), "build_parsed_entry agrees");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = msgscan_fuzz::as_text(data, size);
  const Walk vector = recognise_all<msgscan::VectorSearch>(text);
  const Walk loop = recognise_all<msgscan::ByteLoopSearch>(text);
  check(vector.entries == loop.entries, "vector and byte-loop searches give the same entries");
  check(vector.states == loop.states, "vector and byte-loop searches leave the same cursors");
  check(vector.entries == Reference(text).entries(), "entries differ from the reference");
  check_records(text, vector);
  return 0;
}

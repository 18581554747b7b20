// Spans of entries, from UTF-8 bytes and from UTF-16 units, held against the records that
// read_entry makes of the same text.
#include "parser/entry_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "parser/json_escape.h"
#include "parser/utf16_narrowing.h"

namespace msgscan {
namespace {

// Valid UTF-8 as UTF-16 units.
std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

struct Seen {
  std::u16string key, value;
  std::uint32_t line, col;
  bool operator==(const Seen&) const = default;
};

// The entries as a caller of the spans rebuilds them from its own copy of the text.
template <class Scan>
std::vector<Seen> rebuild(const std::u16string& units, Scan scan) {
  std::vector<Seen> seen;
  scan([&](const EntrySpan& span, const auto* decoded) {
    EXPECT_EQ(units[span.key_start], u'"');
    EXPECT_EQ(units[span.key_end - 1], u'"');
    EXPECT_EQ(units[span.value_start], u'"');
    EXPECT_EQ(units[span.value_end - 1], u'"');
    std::u16string value =
        units.substr(span.value_start + 1, span.value_end - span.value_start - 2);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*decoded)>, SharedText>) {
      if (decoded != nullptr) value = to_utf16(decoded->view());
    } else if (decoded != nullptr) {
      value = *decoded;
    }
    seen.push_back({units.substr(span.key_start + 1, span.key_end - span.key_start - 2), value,
                    span.line, span.col});
    return true;
  });
  return seen;
}

TEST(EntrySpans, BothSourcesGiveTheRecordsOfReadEntry) {
  // A byte order mark, wide characters of every length, CR LF and LF.
  const std::string mixed = std::string("\xEF\xBB\xBF{\n  \"\xC3\xA9t\xC3\xA9\": ") +
                            "\"\xE4\xB8\xAD \xF0\x9F\x98\x80\",\r\n  \"k\": \"v\"\n}";
  std::vector<std::string> texts = {
      R"({"a":"b"})",
      mixed,
      R"({"a":"x\"y\\","b":"\u00e9\uD83D\uDE00","c":"d"})",
      "{\"a\":\"x\ny\",\"b\":\"\xC3\xA9\"}",
      R"({"a":"1","b":"\uDE00","c":"3"})",
      R"({"a\"b":"v", "k" : "w" , })",
      "{\"\xE4\xB8\xAD\":\"1\",\"\xE4\xB8\xAD\":\"2\",\"\xE4\xB8\xAD\":\"3\"}",
      R"([{"a":"b"}])",
      // The grammar skips two bytes after a high surrogate's escape: here those of é.
      std::string("{\"a\":\"\\uD83D\xC3\xA9") + R"(DE00", "b":"\q\)" + "\xE4\xB8\xAD" +
          R"(\u+0e9\uD83Dxy\uDE00"})",
      "",
  };
  // Byte columns on long and short lines, before and after wide characters: keys of every length
  // around a vector's width, ASCII or not, one entry a line and all on one line.
  for (const char* separator : {"\n", " "}) {
    std::string text = "{";
    const auto entry = [&](const std::string& key, const std::string& value) {
      text.append(separator).append("\"").append(key).append("\": \"").append(value).append("\",");
    };
    for (std::size_t size = 1; size < 40; size += 3) {
      const std::string key(size, 'k');
      const std::string wide = size % 2 ? "\xC3\xA9" : "\xE4\xB8\xAD";
      entry(key, "v" + wide);
      entry(wide + key, key);
      entry(key + wide, "\xF0\x9F\x98\x80");
    }
    texts.push_back(text + R"("end": "x"})");
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::vector<Seen> expected;
    // Where the record path stops at a lone surrogate's escape, the spans read on with U+FFFD
    // for it: the record path's entries of the text with `\uFFFD` written in its place.
    std::string reference = text;
    for (std::size_t i = 0; i + 1 < reference.size(); ++i) {
      if (reference[i] != '\\') continue;
      const char* const at = reference.data() + i;
      const char* const end = reference.data() + reference.size();
      const JsonEscape escape = read_json_escape(at, end);
      if (escape.meaning != JsonEscape::Meaning::unreadable) {
        i = static_cast<std::size_t>(escape.next - reference.data()) - 1;
      } else if (json_lone_surrogate(at, end)) {
        reference.replace(i, 6, "\\uFFFD");
        i += 5;
      }
    }
    ScanCursor cursor = open_document(reference);
    while (has_more(cursor)) {
      std::optional<ParsedEntry> m = read_entry(cursor);
      if (!m) break;
      expected.push_back({to_utf16(m->key.view()), to_utf16(m->value.view()), m->line, m->col});
    }
    const std::u16string units = to_utf16(text);
    std::string narrowed(units.size(), '\0');
    const NarrowedUnits n = narrow_utf16(units, narrowed.data());
    EXPECT_EQ(
        rebuild(units,
                [&](auto visit) { for_each_entry_span(text, tally_json_bytes(text), visit); }),
        expected);
    EXPECT_EQ(rebuild(units, [&](auto visit) { for_each_entry_span(units, narrowed, n, visit); }),
              expected);
    EXPECT_EQ(
        rebuild(units, [&](auto visit) { for_each_entry_span_utf16(units, narrowed, n, visit); }),
        expected);
  }
}

TEST(EntrySpans, AVisitorThatReturnsFalseStopsTheScan) {
  const std::string text = R"({"a":"1","b":"2","c":"3"})";
  int calls = 0;
  for_each_entry_span(text, tally_json_bytes(text),
                      [&](const EntrySpan&, const SharedText*) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace msgscan

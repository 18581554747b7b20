/*
 * Holds the entry grammar against a table of small texts, comparing keys, values as written, lines
 * and columns. Each text is opened into a cursor, and entries are drawn from that one cursor until
 * nothing is left or one is refused. The table runs once for each of two search implementations,
 * which must agree on it. Further tests cover the escape flag, the state a cursor is left in, and
 * the reading that also decodes values.
 */
#include "parser/entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace msgscan {
namespace {

struct Entry {
  std::string key;
  std::string value;  // as written; escapes not decoded
  std::uint64_t line;
  std::uint64_t col;
  // Comparing all four fields makes a wrong position fail a case just as a wrong key does.
  bool operator==(const Entry&) const = default;
};

// gtest finds this through the argument's namespace and prints entries readably when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.key << ", " << e.value << ", " << e.line << ", " << e.col << "}";
}

// Entries found before a refusal are kept: a second entry with no comma or brace after it is lost,
// but the first is still returned.
template <class Search>
std::vector<Entry> recognise_all(std::string_view text) {
  std::vector<Entry> entries;
  auto cursor = open_document<Search>(text);
  while (has_more(cursor)) {
    const auto entry = recognise_entry(cursor);
    if (!entry) break;
    entries.push_back(
        {std::string(entry->key), std::string(entry->value), entry->line, entry->col});
  }
  return entries;
}

struct DocumentCase {
  std::string text;
  std::vector<Entry> expected;
};

TEST(Entries, RecognisesDocuments) {
  // In the first case the value's quote is the sixth byte, hence column 6. An entry counts only
  // once a comma or closing brace follows its value, so an unclosed text can give nothing. Values
  // are not checked for type: with a nested object, the next quoted text after the colon is taken,
  // and the first brace after it ends the document. A raw line feed in a key advances the line,
  // but one in a value does not.
  const std::vector<DocumentCase> cases = {
      {R"({"a":"b"})", {{"a", "b", 1, 6}}},
      {"{\n  \"a\": \"b\",\n  \"k\": \"d\\n\"\n}", {{"a", "b", 2, 8}, {"k", "d\\n", 3, 8}}},
      {"{\r\n  \"a\": \"b\",\r\n  \"k\": \"d\\n\"\r\n}", {{"a", "b", 2, 8}, {"k", "d\\n", 3, 8}}},
      {"\n\n{\"a\":\"b\"}", {{"a", "b", 3, 6}}},
      {R"(x{"a":"b"})", {{"a", "b", 1, 7}}},
      {"\xEF\xBB\xBF{\"a\":\"b\"}", {{"a", "b", 1, 9}}},
      {R"({ "a" : "b" , "k":"d"})", {{"a", "b", 1, 9}, {"k", "d", 1, 19}}},
      {"{\"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\": \"\xD0\xB7\xD0\xBD\", \"b\": \"v\"}",
       {{"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "\xD0\xB7\xD0\xBD", 1, 14}, {"b", "v", 1, 27}}},
      {"", {}},
      {"{", {}},
      {"{}", {}},
      {R"(["a","b"])", {}},
      {"{   ", {}},
      {R"({"a":"b",})", {{"a", "b", 1, 6}}},
      {R"({"a":"b")", {}},
      {"{\"a\":\"b\"\n\n", {}},
      {R"({"a":"b","k":"d")", {{"a", "b", 1, 6}}},
      {R"({"a":"b"} {"k":"d"})", {{"a", "b", 1, 6}}},
      {R"([{"a":"b"},{"k":"d"}])", {{"a", "b", 1, 7}}},
      {R"({"a" "b"})", {}},
      {R"({"a)", {}},
      {R"({"a", "b": "v"})", {{"a", "v", 1, 12}}},
      {R"({"a": 1, "b": "v"})", {{"a", "b", 1, 10}}},
      {R"({"a": true})", {}},
      {R"({"a":"x}y,z","b":"v"})", {{"a", "x}y,z", 1, 6}, {"b", "v", 1, 18}}},
      {R"({"a": {"x": "y"}, "b": "v"})", {{"a", "x", 1, 8}}},
      {R"({"a": ["x", "y"], "b": "v"})", {{"a", "x", 1, 8}, {"y", "v", 1, 24}}},
      {R"({"a":"1","a":"2"})", {{"a", "1", 1, 6}, {"a", "2", 1, 14}}},
      {R"({"":""})", {{"", "", 1, 5}}},
      {"{\"a\nb\":\"v\"}", {{"a\nb", "v", 2, 4}}},
      {"{\"a\"\n:\n\"b\"}", {{"a", "b", 3, 1}}},
      {"{\"a\":\n\n   \"b\"}", {{"a", "b", 3, 4}}},
      {R"({ junk "a":"b" junk , junk "k":"d" junk })", {{"a", "b", 1, 12}, {"k", "d", 1, 32}}},
      {R"({"a":"b" "k":"d"})", {{"a", "b", 1, 6}}},
      {R"({"a":"b" "k" , "d":"e"})", {{"a", "b", 1, 6}, {"d", "e", 1, 20}}},
      {R"({"a":"x\"y"})", {{"a", "x\\\"y", 1, 6}}},
      {R"({"a":"x\\"})", {{"a", "x\\\\", 1, 6}}},
      {R"({"a":"x\\\"y"})", {{"a", R"(x\\\"y)", 1, 6}}},
      {"{\"a\":\"x\ny\",\"b\":\"v\"}", {{"a", "x\ny", 1, 6}, {"b", "v", 1, 16}}},
      {"{\"a\":\"x\\z\ny\",\"b\":\"v\"}", {}},
      {"{\"a\":\"x\\\ny\"}", {}},  // a line feed escaped by a backslash is no better
      {R"({"a":"xyz)", {}},
      {R"({"a":"x\y)", {}},
      {R"({"a":"x\)", {}},
      {R"({"a":"\u0041"})", {{"a", "\\u0041", 1, 6}}},
      // A key ends at its first unescaped quote; a brace inside it is an ordinary byte.
      {R"({"a}b":"v"})", {{"a}b", "v", 1, 8}}},
      {R"({"a\"b":"v"})", {{"a\\\"b", "v", 1, 9}}},
      {R"({"a\\":"v"})", {{"a\\\\", "v", 1, 8}}},
      {"{\"a\\\nb\":\"v\"}", {{"a\\\nb", "v", 2, 4}}},  // its escaped line feed still counts
      {R"({"e.g. {id}": "x", "b": "v"})", {{"e.g. {id}", "x", 1, 15}, {"b", "v", 1, 25}}},
      {R"({"a\)", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recognise_all<VectorSearch>(c.text), c.expected) << c.text;
    EXPECT_EQ(recognise_all<ByteLoopSearch>(c.text), c.expected) << c.text;
  }
}

TEST(Entries, FlagsValuesThatHoldABackslash) {
  // The raw string keeps its backslashes as bytes. All three entries must be recognised, because
  // the loop below dereferences each result unchecked.
  const std::string text = R"({"a":"plain","b":"x\ty","c":"\\"})";
  auto cursor = open_document(text);
  std::vector<bool> flags;
  while (has_more(cursor)) flags.push_back(recognise_entry(cursor)->has_escape);
  EXPECT_EQ(flags, (std::vector<bool>{false, true, true}));
}

TEST(Entries, CursorStateWhenTheScanEnds) {
  {
    ScanCursor cursor = open_document("no brace\n");
    EXPECT_TRUE(cursor.failed);
    // The position stays at 0 although the search for a brace has already counted the line feed.
    EXPECT_EQ(cursor.index_of(cursor.at), 0u);
    EXPECT_EQ(cursor.line, 2u);
  }
  {
    const std::string text = R"({"a":"b"}  trailing)";
    ScanCursor cursor = open_document(text);
    ASSERT_TRUE(read_entry(cursor).has_value());
    EXPECT_FALSE(cursor.failed);
    EXPECT_EQ(cursor.index_of(cursor.at), text.size());  // a closing brace ends the document
  }
  {
    ScanCursor cursor = open_document("{");
    EXPECT_FALSE(cursor.failed);
    EXPECT_FALSE(has_more(cursor));  // the brace was the last byte
  }
  {
    // A value that cannot be decoded loses its entry after the separator has been passed.
    const std::string text = R"({"a":"\uDE00","b":"v"})";
    ScanCursor cursor = open_document(text);
    // The refusal comes from decoding, not from the scan, so failed stays false and the cursor
    // rests at 14, just past the comma at 13. A loop must therefore stop on the empty result
    // itself.
    EXPECT_FALSE(read_entry(cursor).has_value());
    EXPECT_FALSE(cursor.failed);
    EXPECT_EQ(cursor.index_of(cursor.at), text.find(',') + 1);
  }
}

TEST(Entries, ReadEntryDecodesValuesAndStopsAtAFailingOne) {
  std::vector<std::pair<std::string, std::string>> got;
  // The second value has only three bytes after its u, so it cannot be decoded. The visitor
  // returns true throughout, so it is this failure that keeps the third entry from being visited.
  for_each_entry(R"({"one":"x\u00e9\n","two":"\u+04","three":"z"})", [&](ParsedEntry&& m) {
    got.emplace_back(m.key.view(), m.value.view());
    return true;
  });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].second, "x\xC3\xA9\n");
}

}  // namespace
}  // namespace msgscan

// The strict reading behind `complete` and `problem`, driven by a table of seeds: each text with
// the place and reason of its first departure from a flat catalogue, or none. The reading runs as
// the scans run it: over the entries that recognition gives, then finished with the text's tally.
#include "parser/strict_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "parser/control_bytes.h"
#include "parser/entries.h"
#include "parser/escape_decoding.h"

namespace msgscan {
namespace {

std::optional<DeparturePoint> departure_of(std::string_view text) {
  const std::size_t bom = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  StrictReading strict(text, bom);
  ScanCursor cursor = open_document(text);
  while (has_more(cursor)) {
    const std::optional<RecognisedEntry> entry = recognise_entry(cursor);
    if (!entry) break;
    if (entry->has_escape && !decode_escapes(entry->value)) break;
    strict.entry(*entry);
  }
  strict.finish(tally_json_bytes(text));
  return strict.departure();
}

struct Seed {
  std::string_view name;
  std::string_view text;
  std::optional<DeparturePoint> expected;
};

constexpr DeparturePoint at(std::size_t offset, Departure reason) {
  return {offset, reason};
}

const Seed seeds[] = {
    // Complete catalogues.
    {"one entry", R"({"a":"b"})", std::nullopt},
    {"empty object", "{}", std::nullopt},
    {"white space everywhere", " \t\r\n{ \"a\" :\t\"b\" ,\r\n \"c\":\"d\" }\n", std::nullopt},
    {"byte order mark", "\xEF\xBB\xBF{\"a\":\"b\"}", std::nullopt},
    {"every escape", R"({"k\"\\\/\b\f\n\r\t":"\u00e9\uD83D\uDE00"})", std::nullopt},
    {"multi-byte text", "{\"\xC3\xA9\":\"\xE2\x82\xAC\"}", std::nullopt},
    {"duplicate keys", R"({"a":"1","a":"2"})", std::nullopt},
    // not-an-object
    {"empty text", "", at(0, Departure::not_an_object)},
    {"an array", R"(["a"])", at(0, Departure::not_an_object)},
    {"text before the brace", R"(x{"a":"b"})", at(0, Departure::not_an_object)},
    {"white space then junk", "  \n[", at(3, Departure::not_an_object)},
    // not-a-string
    {"a number", R"({"n": 5})", at(6, Departure::not_a_string)},
    {"a nested object after good entries", R"({"a":"x","b":"y","o":{"c":"d"}})",
     at(21, Departure::not_a_string)},
    {"a literal", R"({"a":true,"b":"c"})", at(5, Departure::not_a_string)},
    // unexpected-end
    {"no closing brace", R"({"a":"b")", at(8, Departure::unexpected_end)},
    {"cut inside a value", R"({"a":"b","c":"d)", at(15, Departure::unexpected_end)},
    {"cut after a colon", R"({"a":)", at(5, Departure::unexpected_end)},
    {"only a brace", "{", at(1, Departure::unexpected_end)},
    {"cut after a backslash", R"({"a":"b","c":"\)", at(15, Departure::unexpected_end)},
    // bad-escape
    {"unknown escape", R"({"a":"\x41"})", at(6, Departure::bad_escape)},
    {"lenient hex", R"({"a":"\u+041"})", at(6, Departure::bad_escape)},
    {"lone low surrogate escape", R"({"a":"\uDE00"})", at(6, Departure::lone_surrogate)},
    {"high surrogate escape alone", R"({"a":"x\uD83Dy"})", at(7, Departure::lone_surrogate)},
    {"high surrogate escape before another", R"({"a":"\uD83D\u0041"})",
     at(6, Departure::lone_surrogate)},
    {"bad escape in a key", R"({"a\q":"b"})", at(3, Departure::bad_escape)},
    // control-character
    {"line feed in a value", "{\"a\":\"x\ny\",\"b\":\"c\"}", at(7, Departure::control_character)},
    {"tab in a key", "{\"a\tb\":\"c\"}", at(3, Departure::control_character)},
    {"zero byte in a value", std::string_view("{\"a\":\"\0\"}", 9),
     at(6, Departure::control_character)},
    {"control after an escape", "{\"a\":\"\\n\x01\"}", at(8, Departure::control_character)},
    // skipped-text
    {"trailing comma", R"({"a":"b",})", at(8, Departure::skipped_text)},
    {"missing comma", R"({"a":"b" "c":"d"})", at(9, Departure::skipped_text)},
    {"text after the brace", R"({"a":"b"} x)", at(10, Departure::skipped_text)},
    {"junk between entries", R"({"a":"b", junk "c":"d"})", at(10, Departure::skipped_text)},
    {"unquoted key", R"({a:"b"})", at(1, Departure::skipped_text)},
    {"missing colon", R"({"a" "b"})", at(5, Departure::skipped_text)},
    {"two commas", R"({"a":"b",,"c":"d"})", at(9, Departure::skipped_text)},
    // The walk resumes after the last entry that passed...
    {"departure after many good entries", "{\"a\":\"1\",\n \"b\":\"2\",\n \"c\":\"3\" x}",
     at(29, Departure::skipped_text)},
    {"departure after a good escaped entry", R"({"a":"\n","b":"\t",})",
     at(18, Departure::skipped_text)},
    // ...unless a key or value before it holds a control character that its checks did not see:
    // the first departure is then that one, found by walking from the start.
    {"earlier raw tab, later trailing comma", "{\"a\":\"x\ty\",\"b\":\"c\",}",
     at(7, Departure::control_character)},
    {"earlier raw line feed in a key, later junk", "{\"k\nk\":\"x\",\"b\":\"c\" junk}",
     at(3, Departure::control_character)},
    {"raw control in a closed catalogue", "{\"a\":\"b\",\"c\":\"d\x1F\"}",
     at(15, Departure::control_character)},
};

TEST(StrictReading, FindsTheFirstDepartureOfEachSeed) {
  for (const Seed& seed : seeds) {
    const std::optional<DeparturePoint> found = departure_of(seed.text);
    ASSERT_EQ(found.has_value(), seed.expected.has_value()) << seed.name;
    if (!found) continue;
    EXPECT_EQ(found->offset, seed.expected->offset) << seed.name;
    EXPECT_EQ(name_of(found->reason), name_of(seed.expected->reason)) << seed.name;
  }
}

TEST(StrictReading, EveryReasonOfTheStrictReadingHasASeed) {
  for (const Departure reason : flat_problems) {
    bool seeded = false;
    for (const Seed& seed : seeds) seeded |= seed.expected && seed.expected->reason == reason;
    EXPECT_TRUE(seeded) << name_of(reason);
  }
}

}  // namespace
}  // namespace msgscan

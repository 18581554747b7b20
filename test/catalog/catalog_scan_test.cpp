// The structural scan, the layouts and the positions of the catalogue scan, over a table of
// small texts: the messages' keys, the problems and where they stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/layouts.h"
#include "catalog/layouts/registry.h"
#include "json/reader.h"
#include "json/text_positions.h"

namespace msgscan {
namespace {

struct Case {
  const char* name;
  std::string_view text;
  LayoutChoice layout;
  std::vector<std::string> keys;      // decoded, joined with '.'
  std::vector<std::string> problems;  // "reason@offset key"
};

CatalogScan scan_of(std::string_view text, LayoutChoice layout) {
  std::optional<CatalogScan> scan = scan_catalog(text, layout, ".");
  EXPECT_TRUE(scan.has_value()) << "out of memory";
  return scan ? std::move(*scan) : CatalogScan{};
}

std::string key_of(const CatalogScan& scan, std::string_view text, std::uint32_t path) {
  GrowableBuffer<char> key;
  EXPECT_TRUE(append_key(scan, text, path, ".", key)) << "out of memory";
  return {key.data(), key.size()};
}

std::vector<std::string> keys_of(const CatalogScan& scan, std::string_view text) {
  std::vector<std::string> keys;
  for (const CatalogMessage& message : scan.messages)
    keys.push_back(key_of(scan, text, message.path));
  return keys;
}

std::vector<std::string> problems_of(const CatalogScan& scan, std::string_view text) {
  std::vector<std::string> problems;
  for (const CatalogFinding& problem : scan.problems) {
    std::string shown(problem_names[static_cast<std::size_t>(problem.reason)]);
    shown.append("@").append(std::to_string(problem.offset));
    if (problem.path != no_token) {
      shown.append(" ").append(key_of(scan, text, problem.path));
    }
    problems.push_back(shown);
  }
  return problems;
}

const LayoutChoice automatic = LayoutChoice::automatic;

TEST(CatalogScan, TableOfTexts) {
  const std::vector<Case> cases = {
      {"flat", R"({"a": "x", "b": "y"})", automatic, {"a", "b"}, {}},
      {"nested with arrays",
       R"({"a": {"b": ["x", {"c": "y"}]}, "d": []})",
       automatic,
       {"a.b.0", "a.b.1.c"},
       {}},
      {"every scalar",
       R"({"a": [1, -0.5e+3, true, false, null, "s"]})",
       *choice_named("nested"),
       {"a.5"},
       {"not-a-string@7 a.0", "not-a-string@10 a.1", "not-a-string@19 a.2", "not-a-string@25 a.3",
        "not-a-string@32 a.4"}},
      {"escaped names decoded", R"({"\u0061": {"\"q\"": "x"}})", automatic, {"a.\"q\""}, {}},
      {"duplicate decoded",
       R"({"a": "x", "\u0061": "y"})",
       automatic,
       {"a", "a"},
       {"duplicate-key@11 a"}},
      {"duplicate in a large object",
       R"({"a":"","b":"","c":"","d":"","e":"","f":"","g":"","h":"","i":"","j":"","c":""})",
       automatic,
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "c"},
       {"duplicate-key@71 c"}},
      {"same names in sibling objects",
       R"({"p": {"k": "x"}, "q": {"k": "y"}})",
       automatic,
       {"p.k", "q.k"},
       {}},
      {"collision",
       R"({"a": {"b": "x"}, "a.b": "y"})",
       automatic,
       {"a.b", "a.b"},
       {"key-collision@18 a.b"}},
      {"array index against name",
       R"({"a": ["x"], "a": {"0": "y"}})",
       automatic,
       {"a.0", "a.0"},
       {"duplicate-key@13 a", "key-collision@19 a.0"}},
      {"messages",
       R"({"n": {"description": "d", "message": "m"}, "o": {"x": "y"}})",
       *choice_named("messages"),
       {"n"},
       {"missing-message@44 o"}},
      {"formatjs", R"({"n": {"defaultMessage": "m"}})", automatic, {"n"}, {}},
      {"arb",
       R"({"@@locale": "en", "@a": {"description": "d"}, "a": "x", "@z": {}})",
       automatic,
       {"a"},
       {"orphan-metadata@57 @z"}},
      {"trailing comma in object", R"({"a": "x",})", automatic, {"a"}, {"skipped-text@9"}},
      {"trailing comma in array", R"({"a": ["x",]})", automatic, {"a.0"}, {"skipped-text@10"}},
      {"missing colon", R"({"a" "x"})", automatic, {}, {"skipped-text@5"}},
      {"text after the object", "{} {}", automatic, {}, {"skipped-text@3"}},
      {"not an object", " [\"a\"]", automatic, {}, {"not-an-object@1"}},
      {"empty", "", automatic, {}, {"not-an-object@0"}},
      {"byte order mark", "\xEF\xBB\xBF{\"a\": \"x\"}", automatic, {"a"}, {}},
      {"cut in a string", R"({"a": "x", "b": "y)", automatic, {"a"}, {"unexpected-end@18"}},
      {"cut after a backslash", R"({"a": "x\)", automatic, {}, {"unexpected-end@9"}},
      {"cut in a literal", R"({"a": fa)", automatic, {}, {"unexpected-end@8"}},
      {"bad escape", R"({"a": "\x"})", automatic, {}, {"bad-escape@7"}},
      {"lone low surrogate", R"({"a": "\uDC00"})", automatic, {"a"}, {"lone-surrogate@7 a"}},
      {"high surrogate without its pair",
       R"({"a": "\uD800x"})",
       automatic,
       {"a"},
       {"lone-surrogate@7 a"}},
      {"bad escape after a lone surrogate",
       R"({"a": "\uD800\x"})",
       automatic,
       {},
       {"lone-surrogate@7", "bad-escape@13"}},
      {"pair", R"({"a": "\uD83D\uDE00"})", automatic, {"a"}, {}},
      {"control character",
       "{\"a\": \"x\",\n\"b\": \"y\tz\"}",
       automatic,
       {"a"},
       {"control-character@18"}},
      {"control character in a cut string",
       "{\"a\": \"x\n",
       automatic,
       {},
       {"control-character@8"}},
      {"control character before a later fault",
       "{\"a\": \"\x01\", }",
       automatic,
       {},
       {"control-character@7"}},
  };
  for (const Case& c : cases) {
    const CatalogScan scan = scan_of(c.text, c.layout);
    EXPECT_EQ(keys_of(scan, c.text), c.keys) << c.name;
    EXPECT_EQ(problems_of(scan, c.text), c.problems) << c.name;
  }
}

TEST(CatalogScan, DepthNeverRecursesAndPathsStopAtTheBound) {
  constexpr std::size_t depth = 1'000'000;
  std::string text = "{\"a\":";
  text.append(depth, '[');
  text += "\"x\"";
  text.append(depth, ']');
  text += ",\"b\":\"y\"}";
  const CatalogScan scan = scan_of(text, automatic);
  ASSERT_EQ(scan.messages.size(), 1u);
  EXPECT_EQ(scan.paths[scan.messages[0].path].depth, 1u);
  std::string bound = "too-deep@" + std::to_string(5 + max_path_depth - 1) + " a";
  for (std::uint32_t i = 1; i < max_path_depth; ++i) bound += ".0";
  EXPECT_EQ(problems_of(scan, text), std::vector<std::string>{bound});
  text.resize(text.size() - depth - 9);  // unclosed from here on
  const CatalogScan open = scan_of(text, automatic);
  EXPECT_EQ(problems_of(open, text),
            (std::vector<std::string>{bound, "unexpected-end@" + std::to_string(text.size())}));
}

TEST(TextPositions, AnyOrderGivesThePlainCount) {
  // Lines of varied width, with two- and four-byte characters, longer than a few checkpoints.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += (i % 3 == 0 ? "\xC3\xA9\xF0\x9F\x98\x80 ab\n" : "xyz \n");
  const auto plain = [&](std::size_t offset) {
    TextPosition p{0, 1, 1};
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if ((byte & 0xC0) != 0x80) p.offset += byte >= 0xF0 ? 2 : 1;
      if (byte == '\n') {
        ++p.line;
        line_start = i + 1;
      }
    }
    p.col = static_cast<std::uint32_t>(offset - line_start + 1);
    return p;
  };
  TextPositions positions(text, false);
  for (const std::size_t offset :
       {std::size_t{40}, std::size_t{9000}, std::size_t{13}, std::size_t{20000},
        std::size_t{4096 + 7}, text.size(), std::size_t{0}}) {
    std::size_t at = offset;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    const TextPosition got = positions.at(at);
    const TextPosition want = plain(at);
    EXPECT_EQ(got.offset, want.offset) << at;
    EXPECT_EQ(got.line, want.line) << at;
    EXPECT_EQ(got.col, want.col) << at;
  }
}

TEST(TextPositions, ShortStepsGiveThePlainCount) {
  // Steps of every length from 1 to 35 bytes, as between a message's names and values, so that
  // gaps end at each lane of a partial vector block, across line feeds and multibyte
  // characters, and up to the text's very end, where no whole block is left to read.
  std::string text;
  for (int i = 0; i < 400; ++i) {
    text += i % 5 == 0 ? "\n" : "";
    text += i % 2 == 0 ? "\xC3\xA9" : "\xF0\x9F\x98\x80";
    text += std::string(static_cast<std::size_t>(i % 7), 'a');
    text += i % 3 == 0 ? "\xE2\x82\xAC\n" : "\"";
  }
  TextPositions positions(text, false);
  TextPosition want{0, 1, 1};
  std::size_t line_start = 0;
  std::size_t counted = 0;
  for (std::size_t at = 0, step = 1; at <= text.size(); at += step, step = step % 35 + 1) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    for (; counted < at; ++counted) {
      const auto byte = static_cast<unsigned char>(text[counted]);
      if ((byte & 0xC0) != 0x80) want.offset += byte >= 0xF0 ? 2 : 1;
      if (byte == '\n') {
        ++want.line;
        line_start = counted + 1;
      }
    }
    want.col = static_cast<std::uint32_t>(at - line_start + 1);
    const TextPosition got = positions.at(at);
    ASSERT_EQ(got.offset, want.offset) << at;
    ASSERT_EQ(got.line, want.line) << at;
    ASSERT_EQ(got.col, want.col) << at;
  }
}

}  // namespace
}  // namespace msgscan

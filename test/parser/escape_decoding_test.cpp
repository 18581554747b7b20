#include "parser/escape_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace msgscan {
namespace {

struct DecodeCase {
  std::string input;
  std::string expected;
};

TEST(DecodeEscapes, DecodesEveryKindOfEscape) {
  const std::vector<DecodeCase> cases = {
      {"", ""},
      {"plain text", "plain text"},
      {"a\\nb", "a\nb"},
      {"\\r\\n", "\r\n"},
      {"\\b\\f\\t", "\b\f\t"},
      {"\\\"\\\\\\/", "\"\\/"},
      {"\\a\\v\\x41\\U0041\\N", "avx41U0041N"},
      {"\\0", "0"},
      {"x\\\ny", "x\ny"},          // a backslash before a line feed drops only itself
      {"\\\xC3\xA9", "\xC3\xA9"},  // and before a non-ASCII character
      {"\\\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
      {"\\u0041\\u0061\\u00e9", "Aa\xC3\xA9"},
      {"\\u00E9", "\xC3\xA9"},
      {"\\u20AC", "\xE2\x82\xAC"},
      {"\\u+041", "A"},
      {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
      {"\\uD83DxyDE00", "\xF0\x9F\x98\x80"},  // the two bytes between halves are skipped
      {"\\uD83D\xC3\xA9"
       "DE00",
       "\xF0\x9F\x98\x80"},  // so is a two-byte letter there
      {"\\uDBFF\\uDFFF", "\xF4\x8F\xBF\xBF"},
      {"\\\\u0041", "\\u0041"},  // a decoded backslash never starts an escape
      {"a\\\\", "a\\"},
      {std::string("\\u0000z", 7), std::string("\0z", 2)},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_escapes(c.input);
    ASSERT_TRUE(decoded.has_value()) << c.input;
    EXPECT_EQ(decoded->view(), c.expected) << c.input;
  }
}

TEST(DecodeEscapes, FailsOnMalformedEscapes) {
  const std::vector<std::string> failing = {
      "a\\",  // backslash at the end
      "\\u0+41",
      "\\u-041",
      "\\u 041",
      "\\u004G",
      "\\u004",
      "\\u",             // fewer than four bytes after the u
      "\\uDE00",         // low surrogate alone
      "\\uD83D",         // high surrogate without room for its pair
      "\\uD83D\\uDE0",   // second group cut short
      "\\uD83D\\u0041",  // second group not a low surrogate
      "\\uD83D\\uD83D",
      "\\uD83D\\u+041",
      "\\uD83D\xE2\x82\xAC"
      "DE00",           // a three-byte character between the halves
      "\\u00\xC3\xA9",  // the four bytes end inside a character
  };
  for (const auto& input : failing) {
    EXPECT_FALSE(decode_escapes(input).has_value()) << input;
  }
}

TEST(DecodeEscapes, NeverReadsBeyondItsInput) {
  // The value is cut from a longer text: decoding must stop at the view's end.
  const std::string text = "\\uD83D\\uDE00";
  for (std::size_t length = 1; length < text.size(); ++length) {
    const auto decoded = decode_escapes(std::string_view(text).substr(0, length));
    EXPECT_FALSE(decoded.has_value()) << length;
  }
}

}  // namespace
}  // namespace msgscan

// The one reading of an escape: what it stands for, how far it reaches and whether JSON has it.
// The decoding's own cases (escape_decoding_test.cpp) cover what each meaning becomes.
#include "parser/json_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace msgscan {
namespace {

using Meaning = JsonEscape::Meaning;

struct EscapeCase {
  std::string text;  // starts at the backslash
  Meaning meaning;
  bool json;
  std::uint32_t code_point;
  std::size_t length;  // bytes from the backslash to next
};

TEST(JsonEscape, ClassifiesEveryKindOfEscape) {
  const std::vector<EscapeCase> cases = {
      // JSON's own.
      {"\\n", Meaning::code_point, true, '\n', 2},
      {"\\b\\t", Meaning::code_point, true, '\b', 2},
      {"\\f", Meaning::code_point, true, '\f', 2},
      {"\\r", Meaning::code_point, true, '\r', 2},
      {"\\t", Meaning::code_point, true, '\t', 2},
      {"\\\"", Meaning::code_point, true, '"', 2},
      {"\\\\", Meaning::code_point, true, '\\', 2},
      {"\\/", Meaning::code_point, true, '/', 2},
      {"\\u00e9x", Meaning::code_point, true, 0xE9, 6},
      {"\\uFFFF", Meaning::code_point, true, 0xFFFF, 6},
      {"\\uD83D\\uDE00", Meaning::code_point, true, 0x1F600, 12},
      {"\\udbff\\udfff", Meaning::code_point, true, 0x10FFFF, 12},
      // Read, but not JSON's.
      {"\\u+041", Meaning::code_point, false, 0x41, 6},
      {"\\uD83DxyDE00", Meaning::code_point, false, 0x1F600, 12},
      {"\\uD83D\\xDE00", Meaning::code_point, false, 0x1F600, 12},
      {"\\a", Meaning::itself, false, 0, 2},
      {"\\U0041", Meaning::itself, false, 0, 2},
      {"\\'", Meaning::itself, false, 0, 2},
      {"\\\n", Meaning::itself, false, 0, 2},
      {"\\\xC3\xA9", Meaning::itself, false, 0, 3},
      {"\\\xF0\x9F\x98\x80", Meaning::itself, false, 0, 5},
      {"\\\xF0\x9F", Meaning::itself, false, 0, 3},  // a character cut short by the end
      {"\\\xFF", Meaning::itself, false, 0, 2},
      // Unreadable.
      {"\\", Meaning::unreadable, false, 0, 0},
      {"\\u", Meaning::unreadable, false, 0, 0},
      {"\\u004", Meaning::unreadable, false, 0, 0},
      {"\\u004G", Meaning::unreadable, false, 0, 0},
      {"\\u0+41", Meaning::unreadable, false, 0, 0},
      {"\\uDE00", Meaning::unreadable, false, 0, 0},
      {"\\uD83D", Meaning::unreadable, false, 0, 0},
      {"\\uD83D\\uDE0", Meaning::unreadable, false, 0, 0},
      {"\\uD83D\\u0041", Meaning::unreadable, false, 0, 0},
      {"\\uD83D\\u+041", Meaning::unreadable, false, 0, 0},
  };
  for (const EscapeCase& c : cases) {
    // A copy of exactly the case's bytes, so that a read past its end is caught under ASan.
    const std::vector<char> text(c.text.begin(), c.text.end());
    const JsonEscape read = read_json_escape(text.data(), text.data() + text.size());
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read.meaning, c.meaning);
    EXPECT_EQ(read.json, c.json);
    if (c.meaning == Meaning::code_point) {
      EXPECT_EQ(read.code_point, c.code_point);
    }
    if (c.meaning == Meaning::unreadable) {
      EXPECT_EQ(read.next, nullptr);
    } else {
      EXPECT_EQ(read.next - text.data(), static_cast<std::ptrdiff_t>(c.length));
    }
  }
}

}  // namespace
}  // namespace msgscan

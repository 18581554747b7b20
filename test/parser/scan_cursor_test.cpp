#include "parser/scan_cursor.h"

#include <gtest/gtest.h>

#include <string>

namespace msgscan {
namespace {

struct CursorState {
  std::uint64_t position, line, line_start;
  bool failed;
};

void expect_state(const ScanCursor& c, CursorState want, const std::string& text) {
  EXPECT_EQ(c.position, want.position) << text;
  EXPECT_EQ(c.line, want.line) << text;
  EXPECT_EQ(c.line_start, want.line_start) << text;
  EXPECT_EQ(c.failed, want.failed) << text;
}

TEST(ScanCursor, EmptyTextFindsNothing) {
  ScanCursor a(""), b("");
  EXPECT_FALSE(a.skip_past(':'));
  EXPECT_FALSE(b.next_quote().found);
  expect_state(a, {0, 1, 0, true}, "");
  expect_state(b, {0, 1, 0, true}, "");
}

TEST(ScanCursor, SkipPastCountsLinesAndStopsJustPastTheByte) {
  const std::string text = "ab\n\ncd:e";
  ScanCursor c(text);
  EXPECT_TRUE(c.skip_past(':'));
  expect_state(c, {7, 3, 4, false}, text);

  const std::string none = "x\ny\nz\n";  // three line feeds, no colon
  ScanCursor d(none);
  d.position = 1;
  EXPECT_FALSE(d.skip_past(':'));
  expect_state(d, {1, 4, 6, true}, none);  // line_start may pass position once failed
}

TEST(ScanCursor, NextQuoteOutcomes) {
  struct Case {
    std::string text;
    bool found;
    CursorState after;
  };
  const Case cases[] = {
      {"  \n  \"", true, {6, 2, 3, false}},     // the quote has column 6 - 3 = 3
      {"{:,\\\"", true, {5, 1, 0, false}},      // passes { : , and a backslash
      {"\n\"", true, {2, 2, 1, false}},         // a quote right after a line feed: column 1
      {"a\r\n\"", true, {4, 2, 3, false}},      // CR stays on the line it ends
      {"\xC3\xA9 \"", true, {4, 1, 0, false}},  // column counts bytes: 4
      {" \n}\n\"", false, {5, 2, 2, true}},     // brace first: to the end, failed
      {"ab\n\n", false, {0, 3, 4, true}},       // neither: lines to the end
  };
  for (const auto& c : cases) {
    ScanCursor cursor(c.text);
    const QuoteSearch got = cursor.next_quote();
    EXPECT_EQ(got.found, c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(got.index, c.after.position) << c.text;
    }
    expect_state(cursor, c.after, c.text);
  }
}

TEST(ScanCursor, AtTheEndBothOperationsFailAndChangeNothingElse) {
  const std::string text = "a\nb";
  ScanCursor a(text), b(text);
  a.position = b.position = 3;
  a.line = b.line = 2;
  a.line_start = b.line_start = 2;
  EXPECT_FALSE(a.skip_past(':'));
  EXPECT_FALSE(b.next_quote().found);
  expect_state(a, {3, 2, 2, true}, text);
  expect_state(b, {3, 2, 2, true}, text);
}

}  // namespace
}  // namespace msgscan

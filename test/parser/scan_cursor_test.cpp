#include "parser/scan_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace msgscan {
namespace {

struct CursorState {
  std::uint64_t position, line, line_start;
  bool failed;
};

void expect_state(const ScanCursor& c, CursorState want, const std::string& text) {
  EXPECT_EQ(c.index_of(c.at), want.position) << text;
  EXPECT_EQ(c.line, want.line) << text;
  EXPECT_EQ(c.index_of(c.line_start), want.line_start) << text;
  EXPECT_EQ(c.failed, want.failed) << text;
}

// A move's outcome on a fresh cursor over `text`: the byte it reports (none when it fails), and
// the state after.
struct MoveCase {
  std::string text;
  char found;  // '\0' for none
  CursorState after;
};

template <class Move>
void expect_moves(const std::vector<MoveCase>& cases, Move move) {
  for (const auto& c : cases) {
    ScanCursor cursor(c.text);
    const char* const got = move(cursor);
    EXPECT_EQ(got == nullptr ? '\0' : *got, c.found) << c.text;
    expect_state(cursor, c.after, c.text);
  }
}

TEST(ScanCursor, EmptyTextFindsNothing) {
  const std::string text;
  ScanCursor a(text), b(text), c(text);
  EXPECT_EQ(a.skip_past(':'), nullptr);
  EXPECT_EQ(b.next_quote(), nullptr);
  EXPECT_EQ(c.next_separator(), nullptr);
  for (const ScanCursor* cursor : {&a, &b, &c}) expect_state(*cursor, {0, 1, 0, true}, "");
}

TEST(ScanCursor, SkipPastCountsLinesAndStopsJustPastTheByte) {
  const std::string text = "ab\n\ncd:e";
  ScanCursor c(text);
  EXPECT_EQ(c.skip_past(':'), text.data() + 6);
  expect_state(c, {7, 3, 4, false}, text);

  const std::string none = "x\ny\nz\n";  // three line feeds, no colon
  ScanCursor d(none);
  d.at = d.begin + 1;
  EXPECT_EQ(d.skip_past(':'), nullptr);
  expect_state(d, {1, 4, 6, true}, none);  // line_start may pass position once failed
}

TEST(ScanCursor, NextQuoteOutcomes) {
  expect_moves(
      {
          {"  \n  \"", '"', {6, 2, 3, false}},     // the quote has column 6 - 3 = 3
          {"{:,\\\"", '"', {5, 1, 0, false}},      // passes { : , and a backslash
          {"\n\"", '"', {2, 2, 1, false}},         // a quote right after a line feed: column 1
          {"a\r\n\"", '"', {4, 2, 3, false}},      // CR stays on the line it ends
          {"\xC3\xA9 \"", '"', {4, 1, 0, false}},  // column counts bytes: 4
          {" \n}\n\"", '\0', {5, 2, 2, true}},     // brace first: to the end, failed
          {"ab\n\n", '\0', {0, 3, 4, true}},       // neither: lines to the end
      },
      [](ScanCursor& cursor) { return cursor.next_quote(); });
}

TEST(ScanCursor, NextSeparatorOutcomes) {
  expect_moves(
      {
          {" \n ,\"", ',', {4, 2, 2, false}},   // a comma: just past it
          {"\"\n}\n,", '}', {5, 2, 2, false}},  // a brace first: to the end, not failed
          {"x\ny\n", '\0', {0, 3, 4, true}},    // neither: lines to the end, failed
      },
      [](ScanCursor& cursor) { return cursor.next_separator(); });
}

TEST(ScanCursor, AtTheEndEveryMoveFailsAndChangesNothingElse) {
  const std::string text = "a\nb";
  ScanCursor a(text), b(text), c(text);
  for (ScanCursor* cursor : {&a, &b, &c}) {
    cursor->at = cursor->begin + 3;
    cursor->line = 2;
    cursor->line_start = cursor->begin + 2;
  }
  EXPECT_EQ(a.skip_past(':'), nullptr);
  EXPECT_EQ(b.next_quote(), nullptr);
  EXPECT_EQ(c.next_separator(), nullptr);
  for (const ScanCursor* cursor : {&a, &b, &c}) expect_state(*cursor, {3, 2, 2, true}, text);
}

}  // namespace
}  // namespace msgscan

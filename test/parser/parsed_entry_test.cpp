/*
 * Checks how one record is built from a key, a value, an escape flag and a position: the flag
 * alone decides whether the value is decoded, and the key is left as written.
 */
#include "parser/parsed_entry.h"

#include <gtest/gtest.h>

namespace msgscan {
namespace {

TEST(BuildParsedEntry, KeepsTheKeyAsWrittenAndDecodesOnlyFlaggedValues) {
  auto message = build_parsed_entry("a\\tb", "x\\ny", true, 3, 7);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->key.view(), "a\\tb");
  EXPECT_EQ(message->value.view(), "x\ny");
  EXPECT_EQ(message->line, 3u);
  EXPECT_EQ(message->col, 7u);

  auto raw = build_parsed_entry("k", "x\\ny", false, 1, 1);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->value.view(), "x\\ny");  // unflagged: copied unexamined
  // An empty key and value still make a record, not a refusal.
  EXPECT_EQ(build_parsed_entry("", "", false, 1, 5)->value.size(), 0u);
}

TEST(BuildParsedEntry, KeepsTheLow32BitsOfPositions) {
  // Positions beyond 32 bits wrap without refusing the entry.
  auto message = build_parsed_entry("k", "v", false, (1ull << 32) + 5, (1ull << 33) + 9);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->line, 5u);
  EXPECT_EQ(message->col, 9u);
}

TEST(BuildParsedEntry, GivesNothingWhenTheValueCannotBeDecoded) {
  EXPECT_FALSE(build_parsed_entry("k", "\\uDE00", true, 1, 1).has_value());
}

}  // namespace
}  // namespace msgscan

/*
 * Checks that building a message copies the key untouched, decodes the value's escapes only when
 * the flag is set, cuts positions to 32 bits and yields nothing for an undecodable value.
 */
#include "util/parsed_message.h"

#include <gtest/gtest.h>

namespace msgscan {
namespace {

TEST(BuildParsedMessage, KeepsTheKeyAsWrittenAndDecodesOnlyFlaggedValues) {
  auto message = build_parsed_message("a\\tb", "x\\ny", true, 3, 7);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->key.view(), "a\\tb");
  EXPECT_EQ(message->value.view(), "x\ny");
  EXPECT_EQ(message->line, 3u);
  EXPECT_EQ(message->col, 7u);

  auto raw = build_parsed_message("k", "x\\ny", false, 1, 1);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->value.view(), "x\\ny");  // unflagged: copied unexamined
  EXPECT_EQ(build_parsed_message("", "", false, 1, 5)->value.size(), 0u);
}

TEST(BuildParsedMessage, KeepsTheLow32BitsOfPositions) {
  // 2^32 + 5 leaves 5 and 2^33 + 9 leaves 9 once the higher bits are dropped.
  auto message = build_parsed_message("k", "v", false, (1ull << 32) + 5, (1ull << 33) + 9);
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(message->line, 5u);
  EXPECT_EQ(message->col, 9u);
}

TEST(BuildParsedMessage, GivesNothingWhenTheValueCannotBeDecoded) {
  // The escape is a low surrogate with no high one before it, so it names no character.
  EXPECT_FALSE(build_parsed_message("k", "\\uDE00", true, 1, 1).has_value());
}

}  // namespace
}  // namespace msgscan

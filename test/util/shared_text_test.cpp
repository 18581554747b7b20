#include "util/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace msgscan {
namespace {

TEST(SharedText, CopyHoldsTheBytesIncludingZeros) {
  const std::string bytes("a\0b\xC3\xA9", 5);
  SharedText text = SharedText::copy_of(bytes);
  EXPECT_EQ(text.view(), bytes);
  EXPECT_EQ(text.use_count(), 1u);
  EXPECT_EQ(SharedText::copy_of("").size(), 0u);
}

TEST(SharedText, CopyKeepsEveryByteAtEveryLength) {
  // Short copies take fixed-width paths whose edges lie at 3, 4, 8, 16 and 32 bytes.
  std::string source;
  for (int i = 0; i < 80; ++i) source.push_back(static_cast<char>('!' + i));
  for (std::size_t offset = 0; offset < 3; ++offset) {
    for (std::size_t length = 0; offset + length <= source.size(); ++length) {
      const std::string_view wanted(source.data() + offset, length);
      EXPECT_EQ(SharedText::copy_of(wanted).view(), wanted) << "offset " << offset;
    }
  }
}

TEST(SharedText, HoldersShareOneCountedBlock) {
  SharedText first = SharedText::copy_of("shared");
  {
    SharedText second = first;
    EXPECT_EQ(second.data(), first.data());
    EXPECT_EQ(first.use_count(), 2u);
    SharedText third = std::move(second);
    EXPECT_EQ(first.use_count(), 2u);
    // The moved-from holder is empty.
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(second.size(), 0u);
  }
  EXPECT_EQ(first.use_count(), 1u);
  first = SharedText::copy_of("other");
  EXPECT_EQ(first.view(), "other");
}

TEST(SharedTextBuilder, FinishesInPlaceWithoutFillingItsCapacity) {
  SharedTextBuilder builder(8);
  builder.append("ab");
  builder.push_back('c');
  SharedText text = std::move(builder).finish();
  EXPECT_EQ(text.view(), "abc");
  EXPECT_EQ(text.use_count(), 1u);
}

TEST(SharedTextBuilderDeathTest, WritingBeyondTheCapacityEndsTheProcess) {
  EXPECT_DEATH(
      {
        SharedTextBuilder builder(2);
        builder.append("abc");
      },
      "beyond its capacity");
}

}  // namespace
}  // namespace msgscan

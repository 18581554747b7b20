#include "util/growable_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

namespace msgscan {
namespace {

TEST(GrowableBuffer, AppendsKeepEveryElementAcrossGrowth) {
  GrowableBuffer<std::uint32_t> buffer;
  ASSERT_TRUE(buffer.try_reserve(3));
  std::vector<std::uint32_t> expected;
  for (std::uint32_t i = 0; i < 1000; ++i) {
    const std::array<std::uint32_t, 7> numbers{i, i + 1, i + 2, i + 3, i + 4, i + 5, i + 6};
    ASSERT_TRUE(buffer.try_append(numbers));
    expected.insert(expected.end(), numbers.begin(), numbers.end());
  }
  ASSERT_TRUE(buffer.try_append({}));
  EXPECT_EQ(std::vector<std::uint32_t>(buffer.view().begin(), buffer.view().end()), expected);
  EXPECT_GE(buffer.capacity(), buffer.size());

  // A resize keeps the first elements; a move takes the block.
  ASSERT_TRUE(buffer.try_resize(10));
  ASSERT_TRUE(buffer.try_resize(20000));
  EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 10, buffer.data()));
  GrowableBuffer<std::uint32_t> moved(std::move(buffer));
  EXPECT_EQ(moved.size(), 20000u);
  // The moved-from state is part of the contract.
  EXPECT_EQ(buffer.size(), 0u);       // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(buffer.data(), nullptr);  // NOLINT(bugprone-use-after-move)
}

// Sizes whose bytes overflow size_t fail before they reach the allocator, and change nothing.
TEST(GrowableBuffer, ImpossibleGrowthFailsAndLeavesTheBufferAsItWas) {
  GrowableBuffer<std::uint64_t> buffer;
  const std::array<std::uint64_t, 3> numbers{7, 8, 9};
  ASSERT_TRUE(buffer.try_append(numbers));
  const std::uint64_t* const block = buffer.data();
  const std::size_t capacity = buffer.capacity();
  constexpr std::size_t max = std::numeric_limits<std::size_t>::max();
  for (const std::size_t size : {max, max / 8 + 1}) {
    EXPECT_FALSE(buffer.try_reserve(size)) << size;
    EXPECT_FALSE(buffer.try_resize(size)) << size;
  }
  EXPECT_EQ(buffer.data(), block);
  EXPECT_EQ(buffer.capacity(), capacity);
  ASSERT_EQ(buffer.size(), 3u);
  EXPECT_EQ(buffer.data()[2], 9u);
}

}  // namespace
}  // namespace msgscan

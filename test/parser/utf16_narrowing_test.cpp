// The narrowing of UTF-16 units for the byte scanner, over each vector type, held against a plain
// loop over every alignment and length and against unreadable pages on either side.
#include "parser/utf16_narrowing.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/alignment_sweep.h"
#include "support/each_lanes.h"
#include "support/guarded_page.h"
#include "support/lane_checks.h"
#include "support/utf16_samples.h"

namespace msgscan {
namespace {

using lane_checks::narrowed_over;
using lane_checks::narrowed_plainly;
using utf16_samples::sample;

template <class Lanes>
class Utf16Narrowing : public testing::Test {};
TYPED_TEST_SUITE(Utf16Narrowing, EachLanes, LanesName);

TYPED_TEST(Utf16Narrowing, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  for (const bool odd : {false, true})
    EXPECT_AGREE(lane_checks::narrowing_disagreement<TypeParam>(random, odd));
}

TYPED_TEST(Utf16Narrowing, ReadsNothingOutsideItsInput) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  std::mt19937 random(17);
  std::vector<std::u16string> texts;
  for (std::size_t size = 0; size <= 100; ++size) texts.push_back(sample(random, size, true));
  EXPECT_AGREE(
      sweep::first_disagreement_at_edges(page, texts, narrowed_over<TypeParam>, narrowed_plainly));
}

TYPED_TEST(Utf16Narrowing, PairsAcrossPiecesAndBlocks) {
  // The narrowing works in blocks of 16 units; a pair may straddle two, near the start or far in.
  const auto lone = [](const std::u16string& units) {
    std::vector<char> narrowed(units.size());
    return narrow_utf16_over<TypeParam>(units, narrowed.data()).lone_surrogates;
  };
  // 15, 4095 and 8191 are each one less than a multiple of 16, so the pair's halves fall in
  // different blocks; at 16 and 4096 they share one.
  for (const std::size_t at : {15u, 16u, 4095u, 4096u, 8191u}) {
    std::u16string units(9000, u'a');
    units[at] = u'\xd83d';
    units[at + 1] = u'\xde00';
    EXPECT_FALSE(lone(units)) << at;
    units[at + 1] = u'b';
    EXPECT_TRUE(lone(units)) << at;
    units[at] = u'b';
    units[at + 1] = u'\xde00';
    EXPECT_TRUE(lone(units)) << at;
  }
  std::u16string ends_high(100, u'a');
  ends_high.back() = u'\xd800';
  EXPECT_TRUE(lone(ends_high));
}

TYPED_TEST(Utf16Narrowing, CountsLongRunsOfControls) {
  // Thousands of blocks of nothing but control characters, which the tally counts in 8-bit lane
  // counters between sums.
  for (const std::size_t size : {4080u, 8161u, 70000u}) {
    std::u16string units(size, u'\n');
    units[size / 3] = u'\x4e2d';
    units[size / 2] = u'\t';
    EXPECT_EQ(narrowed_over<TypeParam>(units), narrowed_plainly(units)) << size;
  }
}

TEST(Utf16Narrowing, PublicEntryAgreesWithItsNativeLanes) {
  std::mt19937 random(5);
  const std::u16string units = sample(random, 500, true);
  std::vector<char> narrowed(units.size());
  std::vector<char> native(units.size());
  const NarrowedUnits n = narrow_utf16(units, narrowed.data());
  const NarrowedUnits m = narrow_utf16_over<simd::NativeLanes>(units, native.data());
  EXPECT_EQ(narrowed, native);
  EXPECT_EQ(n.tally, m.tally);
  EXPECT_EQ(n.lone_surrogates, m.lone_surrogates);
}

}  // namespace
}  // namespace msgscan

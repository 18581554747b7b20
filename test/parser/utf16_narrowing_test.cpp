// The narrowing of UTF-16 units for the byte scanner, over each vector type, held against a plain
// loop over every alignment and length and against unreadable pages on either side.
#include "parser/utf16_narrowing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/each_lanes.h"
#include "support/guarded_page.h"
#include "support/utf16_samples.h"

namespace msgscan {
namespace {

using utf16_samples::reference_lone;
using utf16_samples::sample;

template <class Lanes>
class Utf16Narrowing : public testing::Test {};
TYPED_TEST_SUITE(Utf16Narrowing, EachLanes, LanesName);

// Recomputes the expected results one unit at a time; empty input must count as ASCII with no
// controls.
template <class Lanes>
void expect_narrowed(std::u16string_view units) {
  std::vector<char> narrowed(units.size() + 1);
  const NarrowedUnits n = narrow_utf16_over<Lanes>({units.data(), units.size()}, narrowed.data());
  bool ascii = true;
  std::uint64_t controls = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    ascii &= u < 0x80;
    controls += u < 0x20 ? 1 : 0;
    // Units below 0xFF keep their value and the rest become 0xFF, so 0xE9 stays 0xE9 while 0x4E2D
    // turns into 0xFF. Without the cast, a signed char would make 0xE9 compare as a negative
    // number.
    ASSERT_EQ(static_cast<unsigned char>(narrowed[i]), u < 0xFF ? u : 0xFF) << i;
  }
  EXPECT_EQ(n.tally.ascii, ascii);
  EXPECT_EQ(n.tally.controls, controls);
  EXPECT_EQ(n.lone_surrogates, reference_lone(units));
  EXPECT_EQ(n.tally, tally_json_bytes({narrowed.data(), units.size()}));
}

TYPED_TEST(Utf16Narrowing, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  // Even without odd units a slice can start or end inside a pair, so expect_narrowed works out
  // the surrogate answer afresh for each slice.
  for (const bool odd : {false, true}) {
    const std::u16string whole = sample(random, 300, odd);
    for (std::size_t start = 0; start < 17; ++start) {
      // Sizes go up by one to 80, then by 37: from start 0 the last are 80, 117, 154, 191, 228 and
      // 265.
      for (std::size_t size = 0; start + size <= whole.size(); size += (size < 80 ? 1 : 37)) {
        SCOPED_TRACE(testing::Message() << "odd " << odd << " start " << start << " size " << size);
        expect_narrowed<TypeParam>(std::u16string_view(whole).substr(start, size));
      }
    }
  }
}

TYPED_TEST(Utf16Narrowing, ReadsNothingOutsideItsInput) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  std::mt19937 random(17);
  for (std::size_t size = 0; size <= 100; ++size) {
    const std::u16string text = sample(random, size, true);
    const std::size_t bytes = size * sizeof(char16_t);
    // The text sits first against the lower guard page, then against the upper one. At size 0 the
    // second pointer is page.end() itself, where reading even one byte faults.
    for (char* at : {page.begin(), page.end() - bytes}) {
      std::memcpy(at, text.data(), bytes);
      SCOPED_TRACE(testing::Message() << "size " << size << " at the end " << (at != page.begin()));
      expect_narrowed<TypeParam>({reinterpret_cast<const char16_t*>(at), size});
    }
  }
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
    // One wide unit clears the ASCII flag and lowers the count to size - 1; the tab below is
    // itself a control, so it leaves the count alone.
    units[size / 3] = u'\x4e2d';
    units[size / 2] = u'\t';
    SCOPED_TRACE(size);
    expect_narrowed<TypeParam>(units);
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

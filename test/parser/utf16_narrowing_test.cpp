// The narrowing of UTF-16 units for the byte scanner, over each vector type, held against a plain
// loop over every alignment and length and against unreadable pages on either side.
#include "parser/utf16_narrowing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/alignment_sweep.h"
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

// What the narrowing makes of some units: their bytes, the tally and whether a surrogate stands
// alone; and the tally of those bytes counted again, which must be the same.
struct Narrowed {
  std::string bytes;
  ByteTally tally;
  bool lone_surrogates = false;
  ByteTally bytes_tally;
  bool operator==(const Narrowed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Narrowed& n) {
  return out << "{" << testing::PrintToString(n.bytes) << ", " << n.tally.controls
             << " controls, ascii " << n.tally.ascii << ", lone " << n.lone_surrogates
             << ", bytes counted again " << n.bytes_tally.controls << "/" << n.bytes_tally.ascii
             << "}";
}

template <class Lanes>
Narrowed narrowed_over(std::span<char16_t> units) {
  std::string bytes(units.size() + 1, '\0');
  const NarrowedUnits n = narrow_utf16_over<Lanes>({units.data(), units.size()}, bytes.data());
  bytes.resize(units.size());
  return {bytes, n.tally, n.lone_surrogates, tally_json_bytes(bytes)};
}

// Each unit as one byte (0xFF for those above it), counted as it goes.
Narrowed narrowed_plainly(std::span<char16_t> units) {
  Narrowed want;
  for (const char16_t u : units) {
    want.bytes += static_cast<char>(u < 0xFF ? u : 0xFF);
    want.tally.ascii = want.tally.ascii && u < 0x80;
    want.tally.controls += u < 0x20 ? 1 : 0;
  }
  want.lone_surrogates = reference_lone({units.data(), units.size()});
  want.bytes_tally = want.tally;
  return want;
}

TYPED_TEST(Utf16Narrowing, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  for (const bool odd : {false, true}) {
    std::u16string whole = sample(random, 300, odd);
    EXPECT_AGREE(sweep::first_disagreement(std::span<char16_t>(whole),
                                           {.starts = 17, .dense = 80, .step = 37},
                                           narrowed_over<TypeParam>, narrowed_plainly));
  }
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

// The UTF-16 helpers of the text scan (unit counting, conversion to and from UTF-8 and its
// length), over each vector type, held against a plain loop over every alignment and length, on
// units of every kind: ASCII, two- and three-byte characters, surrogate pairs, lone surrogates.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/alignment_sweep.h"
#include "support/each_lanes.h"
#include "support/guarded_page.h"
#include "support/lane_checks.h"
#include "support/utf16_samples.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"

namespace msgscan {
namespace {

using lane_checks::converted_over;
using lane_checks::converted_plainly;
using lane_checks::widened_over;
using lane_checks::widened_plainly;
using utf16_samples::reference_utf16;
using utf16_samples::reference_utf8;
using utf16_samples::sample;

template <class Lanes>
class Utf16 : public testing::Test {};
TYPED_TEST_SUITE(Utf16, EachLanes, LanesName);

TYPED_TEST(Utf16, EveryHelperMatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  for (const bool odd : {false, true})
    EXPECT_AGREE(lane_checks::conversions_disagreement<TypeParam>(random, odd));
  std::mt19937 more(20261222);
  for (const bool odd : {false, true})
    EXPECT_AGREE(lane_checks::widening_disagreement<TypeParam>(more, odd));
}

TYPED_TEST(Utf16, CountsLongTextsOfOneWidth) {
  // Long runs of each width, past the blocks the vector count sums at a time, and a pair or a
  // lone surrogate far into them.
  for (const char16_t unit : {u'a', u'\xe9', u'\x4e2d'}) {
    for (const std::size_t size : {2031u, 2032u, 2033u, 9000u}) {
      std::u16string units(size, unit);
      SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(unit) << " size " << size);
      EXPECT_EQ(converted_over<TypeParam>(units), converted_plainly(units));
      units[size - 40] = u'\xd83d';
      units[size - 39] = u'\xde00';
      units[size / 2] = u'\xdc00';
      EXPECT_EQ(converted_over<TypeParam>(units), converted_plainly(units));
    }
  }
}

TYPED_TEST(Utf16, ReadsNothingOutsideItsInput) {
  // Units and bytes flush against an unreadable page on either side: a read past them faults.
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  std::mt19937 random(17);
  std::vector<std::u16string> texts;
  std::vector<std::string> utf8s;
  for (std::size_t size = 0; size <= 100; ++size) {
    texts.push_back(sample(random, size, true));
    utf8s.push_back(reference_utf8(texts.back()));
  }
  EXPECT_AGREE(sweep::first_disagreement_at_edges(page, texts, converted_over<TypeParam>,
                                                  converted_plainly));
  EXPECT_AGREE(
      sweep::first_disagreement_at_edges(page, utf8s, widened_over<TypeParam>, widened_plainly<>));
}

TYPED_TEST(Utf16, MalformedUtf8BecomesOneReplacementPerByte) {
  EXPECT_AGREE(lane_checks::malformed_disagreement<TypeParam>());
}

TEST(Utf16, PublicEntriesAgreeWithTheirNativeLanes) {
  std::mt19937 random(5);
  const std::u16string units = sample(random, 500, true);
  const std::string utf8 = reference_utf8(units);
  std::vector<char> converted(units.size() * utf8_bytes_per_unit);
  EXPECT_EQ(std::string(converted.data(), utf16_to_utf8(units, converted.data()).size), utf8);
  EXPECT_EQ(utf8_length(units), utf8.size());
  std::u16string back(utf8.size(), u'\0');
  back.resize(utf8_to_utf16(utf8, back.data()));
  EXPECT_EQ(back, reference_utf16(utf8));
  EXPECT_EQ(utf16_length(utf8.data(), utf8.data() + utf8.size()), back.size());
  EXPECT_FALSE(is_ascii(utf8));
}

TEST(Utf16, OffsetsResumeWhereTheLastAnswerStopped) {
  const std::string text = "{\"\xC3\xA9\":\"\xF0\x9F\x98\x80x\",\"\xE4\xB8\xAD\":\"a\"}";
  Utf16Offsets offsets(text.data(), false);
  // The positions of the quotes, in units: { " é " : " 😀(2) x " , " 中 " : " a " }
  const std::size_t bytes[] = {1, 4, 6, 12, 14, 18, 20, 22};
  const std::uint64_t units[] = {1, 3, 5, 9, 11, 13, 15, 17};
  for (std::size_t i = 0; i < std::size(bytes); ++i) {
    EXPECT_EQ(offsets.offset_of(text.data() + bytes[i]), units[i]) << i;
  }
  Utf16Offsets ascii(text.data(), true);
  EXPECT_EQ(ascii.offset_of(text.data() + 12), 12u);
}

}  // namespace
}  // namespace msgscan

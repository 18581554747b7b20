// The tally of control characters, over each vector type, held against a plain loop at every
// alignment and length and against unreadable pages on either side.
#include "parser/control_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "support/alignment_sweep.h"
#include "support/each_lanes.h"
#include "support/guarded_page.h"
#include "support/lane_checks.h"

namespace msgscan {
namespace {

using lane_checks::tallied_over;
using lane_checks::tallied_plainly;
using lane_checks::tally_sample;

template <class Lanes>
class ByteTallyOver : public testing::Test {};
TYPED_TEST_SUITE(ByteTallyOver, EachLanes, LanesName);

TYPED_TEST(ByteTallyOver, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  EXPECT_AGREE(lane_checks::tally_disagreement<TypeParam>());
  const std::string text = tally_sample(6000);
  EXPECT_EQ(tallied_over<TypeParam>(text), tallied_plainly(text));
  EXPECT_TRUE(tallied_over<TypeParam>(std::string(100, 'a')).ascii);
}

TYPED_TEST(ByteTallyOver, CountsLongRunsOfControlsInEveryLane) {
  // The vector loop keeps 8-bit counters per lane and sums them every so many blocks: a text of
  // nothing but control characters, around and far past that many blocks, holds them to account.
  for (const std::size_t size : {4079u, 4080u, 4081u, 4096u, 12245u, 70000u}) {
    std::string text(size, '\n');
    EXPECT_EQ(tallied_over<TypeParam>(text), tallied_plainly(text)) << size;
    text[size / 2] = '\x80';
    text[1] = '\0';
    EXPECT_EQ(tallied_over<TypeParam>(text), tallied_plainly(text)) << size;
  }
}

TYPED_TEST(ByteTallyOver, ReadsNothingOutsideItsInput) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  const std::string text = tally_sample(100);
  std::vector<std::string> texts;
  for (std::size_t size = 0; size <= text.size(); ++size) texts.push_back(text.substr(0, size));
  EXPECT_AGREE(
      sweep::first_disagreement_at_edges(page, texts, tallied_over<TypeParam>, tallied_plainly));
}

TEST(ByteTally, CountsPieceByPieceAsAWhole) {
  const std::string text = tally_sample(1000);
  ByteTally pieces;
  for (std::size_t at = 0; at < text.size(); at += 77) {
    add_json_bytes(std::string_view(text).substr(at, 77), pieces);
  }
  EXPECT_EQ(pieces, tallied_plainly(text));
  EXPECT_EQ(tally_json_bytes(text), tallied_plainly(text));
}

}  // namespace
}  // namespace msgscan

// Every back end of the block classifier held against a plain loop over the bytes, at every
// alignment and length, and flush against unreadable pages.
#include "json/block_classifier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/alignment_sweep.h"
#include "support/guarded_page.h"
#include "support/lane_checks.h"

namespace msgscan::block_classifier {

void PrintTo(const Backend& backend, std::ostream* out) {
  *out << backend.name;
}

namespace {

using lane_checks::classified_by;
using lane_checks::classified_plainly;

class BlockClassifier : public testing::TestWithParam<Backend> {};

// Random bytes of every class and runs of backslashes of every length, from each of 65 places.
TEST_P(BlockClassifier, AgreesWithPlainLoopAtEveryAlignmentAndLength) {
  EXPECT_AGREE(lane_checks::classifier_disagreement(GetParam()));
}

// A text that ends a byte before the page does is read whole, its last block from a padded copy;
// one byte past it would fault. Ends inside a string and inside a backslash run among them.
TEST_P(BlockClassifier, TextsFlushAgainstUnreadablePages) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  const std::string sample = lane_checks::classifier_sample(200, 11);
  std::vector<std::string> texts;
  for (std::size_t size = 0; size <= sample.size(); ++size) texts.push_back(sample.substr(0, size));
  for (const char* end : {"\"open", "\\", "\\\\", "\\\\\\\"", "\"\\\""}) {
    texts.push_back(std::string(61, ' ') + end);
    texts.push_back(std::string(62, 'x') + end);
  }
  const Backend& backend = GetParam();
  EXPECT_AGREE(sweep::first_disagreement_at_edges(
      page, texts, [&](std::span<char> piece) { return classified_by(backend, piece); },
      [](std::span<char> piece) { return classified_plainly(piece); }));
}

std::vector<Backend> backends() {
  const BackendList list = available_backends();
  return {list.begin, list.end};
}

INSTANTIATE_TEST_SUITE_P(Each, BlockClassifier, testing::ValuesIn(backends()),
                         [](const testing::TestParamInfo<Backend>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// The one chosen for the process is the most capable: on x86-64 with AVX2, the AVX2 one.
TEST(BlockClassifierChoice, PreferredIsTheLastAvailable) {
  const BackendList list = available_backends();
  EXPECT_EQ(&preferred_backend(), list.end - 1);
  EXPECT_STREQ(list.begin->name, "portable");
}

}  // namespace
}  // namespace msgscan::block_classifier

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

namespace msgscan {
namespace {

ByteTally plain_loop(std::string_view text) {
  ByteTally tally;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    tally.ascii = tally.ascii && b < 0x80;
    tally.controls += b < 0x20 ? 1 : 0;
  }
  return tally;
}

// Neighbours of the limits (0x20, 0x7F to 0xFF) must not be counted.
std::string sample_text(std::size_t size) {
  std::string alphabet = " ~\x7f\x80\xc3\xa9\xff!aZ\\\t\n\r\x1f\x01";
  alphabet += '\0';
  std::mt19937 random(7);
  std::string text(size, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

template <class Lanes>
ByteTally tally_over(std::string_view text) {
  ByteTally tally;
  add_json_bytes_over<Lanes>(text, tally);
  return tally;
}

// The two, on the sweep's pieces.
template <class Lanes>
ByteTally tally_piece(std::span<char> piece) {
  return tally_over<Lanes>({piece.data(), piece.size()});
}
ByteTally plain_piece(std::span<char> piece) {
  return plain_loop({piece.data(), piece.size()});
}

template <class Lanes>
class ByteTallyOver : public testing::Test {};
TYPED_TEST_SUITE(ByteTallyOver, EachLanes, LanesName);

TYPED_TEST(ByteTallyOver, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::string text = sample_text(6000);
  EXPECT_AGREE(sweep::first_disagreement(std::span<char>(text).first(200), {.starts = 17},
                                         tally_piece<TypeParam>, plain_piece));
  EXPECT_EQ(tally_over<TypeParam>(text), plain_loop(text));
  EXPECT_TRUE(tally_over<TypeParam>(std::string(100, 'a')).ascii);
}

TYPED_TEST(ByteTallyOver, CountsLongRunsOfControlsInEveryLane) {
  // The vector loop keeps 8-bit counters per lane and sums them every so many blocks: a text of
  // nothing but control characters, around and far past that many blocks, holds them to account.
  for (const std::size_t size : {4079u, 4080u, 4081u, 4096u, 12245u, 70000u}) {
    std::string text(size, '\n');
    EXPECT_EQ(tally_over<TypeParam>(text), plain_loop(text)) << size;
    text[size / 2] = '\x80';
    text[1] = '\0';
    EXPECT_EQ(tally_over<TypeParam>(text), plain_loop(text)) << size;
  }
}

TYPED_TEST(ByteTallyOver, ReadsNothingOutsideItsInput) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  const std::string text = sample_text(100);
  std::vector<std::string> texts;
  for (std::size_t size = 0; size <= text.size(); ++size) texts.push_back(text.substr(0, size));
  EXPECT_AGREE(
      sweep::first_disagreement_at_edges(page, texts, tally_piece<TypeParam>, plain_piece));
}

TEST(ByteTally, CountsPieceByPieceAsAWhole) {
  const std::string text = sample_text(1000);
  ByteTally pieces;
  for (std::size_t at = 0; at < text.size(); at += 77) {
    add_json_bytes(std::string_view(text).substr(at, 77), pieces);
  }
  EXPECT_EQ(pieces, plain_loop(text));
  EXPECT_EQ(tally_json_bytes(text), plain_loop(text));
}

}  // namespace
}  // namespace msgscan

// The tally of control characters, held against a plain loop at every alignment and length.
#include "parser/control_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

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

TEST(ByteTally, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  // Neighbours of the limits (0x20, 0x7F to 0xFF) must not be counted.
  std::string alphabet = " ~\x7f\x80\xc3\xa9\xff!aZ\\\t\n\r\x1f\x01";
  alphabet += '\0';
  std::mt19937 random(7);
  std::string text(6000, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  for (std::size_t start = 0; start < 17; ++start) {
    for (std::size_t size = 0; start + size <= 200; ++size) {
      const std::string_view part(text.data() + start, size);
      ASSERT_EQ(tally_json_bytes(part), plain_loop(part)) << start << " " << size;
    }
  }
  EXPECT_EQ(tally_json_bytes(text), plain_loop(text));
  EXPECT_TRUE(tally_json_bytes(std::string(100, 'a')).ascii);
}

}  // namespace
}  // namespace msgscan

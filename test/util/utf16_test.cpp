// The UTF-16 helpers of the text scan (narrowing, unit counting, conversion to UTF-8 and its
// length), each held against a plain loop over every alignment and length, on units of every
// kind: ASCII, two- and three-byte characters, surrogate pairs, lone surrogates.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "parser/control_bytes.h"
#include "parser/utf16_narrowing.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"

namespace msgscan {
namespace {

constexpr bool is_high(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
constexpr bool is_low(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// The host's conversion, written out plainly.
std::string reference_utf8(const std::u16string& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t cp = units[i];
    if (is_high(units[i]) && i + 1 < units.size() && is_low(units[i + 1])) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (is_high(units[i]) || is_low(units[i])) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool reference_lone(const std::u16string& units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (is_high(units[i]) && i + 1 < units.size() && is_low(units[i + 1])) {
      ++i;
    } else if (is_high(units[i]) || is_low(units[i])) {
      return true;
    }
  }
  return false;
}

// Mostly ASCII with runs of wider units, as catalogues are; `odd` adds lone surrogates.
std::u16string sample(std::mt19937& random, std::size_t size, bool odd) {
  const std::u16string kinds[] = {u"a",      u"\"",     u"\n",     u"\x7f",
                                  u"\x80",   u"\xe9",   u"\x7ff",  u"\x800",
                                  u"\x4e2d", u"\xfeff", u"\xffff", u"\xd83d\xde00"};
  std::u16string units;
  while (units.size() < size) {
    const std::uint32_t r = random() % 16;
    if (r < 6) {
      units += static_cast<char16_t>('a' + r);
    } else if (odd && r == 15) {
      units += random() % 2 ? u'\xd800' : u'\xdfff';
    } else {
      units += kinds[random() % std::size(kinds)];
    }
  }
  units.resize(size);  // may cut a pair in two: a lone surrogate at the end
  return units;
}

TEST(Utf16, EveryHelperMatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  for (const bool odd : {false, true}) {
    const std::u16string whole = sample(random, 300, odd);
    for (std::size_t start = 0; start < 17; ++start) {
      for (std::size_t size = 0; start + size <= whole.size(); size += (size < 80 ? 1 : 37)) {
        const std::u16string units = whole.substr(start, size);
        const std::string utf8 = reference_utf8(units);
        SCOPED_TRACE(testing::Message() << "odd " << odd << " start " << start << " size " << size);

        std::vector<char> converted(units.size() * utf8_bytes_per_unit + 1);
        const Utf8Conversion c = utf16_to_utf8(units, converted.data());
        EXPECT_EQ(std::string(converted.data(), c.size), utf8);
        EXPECT_EQ(utf8_length(units), utf8.size());
        EXPECT_EQ(c.replaced, reference_lone(units));

        std::vector<char> narrowed(units.size() + 1);
        const NarrowedUnits n = narrow_utf16(units, narrowed.data());
        bool ascii = true;
        for (std::size_t i = 0; i < units.size(); ++i) {
          const char16_t u = units[i];
          ascii &= u < 0x80;
          ASSERT_EQ(static_cast<unsigned char>(narrowed[i]), u < 0xFF ? u : 0xFF) << i;
        }
        EXPECT_EQ(n.tally.ascii, ascii);
        EXPECT_EQ(c.ascii, ascii);
        EXPECT_EQ(n.lone_surrogates, reference_lone(units));
        EXPECT_EQ(n.tally, tally_json_bytes({narrowed.data(), units.size()}));

        // Only well-formed text has a UTF-8 form whose units can be counted back.
        if (!reference_lone(units)) {
          EXPECT_EQ(utf16_length(utf8.data(), utf8.data() + utf8.size()), units.size());
        }
      }
    }
  }
}

TEST(Utf16, PairsAcrossTheNarrowingsPiecesAndBlocks) {
  // The narrowing works in pieces of 4,096 units and blocks of 16; a pair may straddle either.
  for (const std::size_t at : {15u, 16u, 4095u, 4096u, 8191u}) {
    std::u16string units(9000, u'a');
    units[at] = u'\xd83d';
    units[at + 1] = u'\xde00';
    std::vector<char> narrowed(units.size());
    EXPECT_FALSE(narrow_utf16(units, narrowed.data()).lone_surrogates) << at;
    units[at + 1] = u'b';
    EXPECT_TRUE(narrow_utf16(units, narrowed.data()).lone_surrogates) << at;
    units[at] = u'b';
    units[at + 1] = u'\xde00';
    EXPECT_TRUE(narrow_utf16(units, narrowed.data()).lone_surrogates) << at;
  }
  std::u16string ends_high(100, u'a');
  ends_high.back() = u'\xd800';
  std::vector<char> narrowed(ends_high.size());
  EXPECT_TRUE(narrow_utf16(ends_high, narrowed.data()).lone_surrogates);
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

// The UTF-16 helpers of the text scan (unit counting, conversion to and from UTF-8 and its
// length), over each vector type, held against a plain loop over every alignment and length, on
// units of every kind: ASCII, two- and three-byte characters, surrogate pairs, lone surrogates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/each_lanes.h"
#include "support/guarded_page.h"
#include "support/utf16_samples.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"

namespace msgscan {
namespace {

using utf16_samples::reference_lone;
using utf16_samples::reference_utf8;
using utf16_samples::sample;

// UTF-8 read one byte at a time as the conversion's contract has it: a character whose bytes
// are all there and well formed becomes its units; any other byte becomes U+FFFD on its own.
std::u16string reference_utf16(std::string_view utf8) {
  std::u16string out;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const auto continues = [&](std::size_t i) { return i < utf8.size() && (byte(i) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    std::uint32_t cp = 0xFFFD;
    if (lead < 0x80) {
      cp = lead;
    } else if (lead >= 0xC0 && lead < 0xE0 && continues(i + 1)) {
      length = 2;
      cp = (lead & 0x1Fu) << 6 | (byte(i + 1) & 0x3Fu);
    } else if (lead >= 0xE0 && lead < 0xF0 && continues(i + 1) && continues(i + 2)) {
      length = 3;
      cp = (lead & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
    } else if (lead >= 0xF0 && lead < 0xF8 && continues(i + 1) && continues(i + 2) &&
               continues(i + 3)) {
      length = 4;
      cp = (lead & 0x07u) << 18 | (byte(i + 1) & 0x3Fu) << 12 | (byte(i + 2) & 0x3Fu) << 6 |
           (byte(i + 3) & 0x3Fu);
    }
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

bool reference_ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

template <class Lanes>
class Utf16 : public testing::Test {};
TYPED_TEST_SUITE(Utf16, EachLanes, LanesName);

// Every helper on `units` (and on their UTF-8 form) against the plain loops.
template <class Lanes>
void expect_helpers_agree(std::u16string_view units) {
  const std::string utf8 = reference_utf8(units);
  std::vector<char> converted(units.size() * utf8_bytes_per_unit + 1);
  const Utf8Conversion c =
      utf16_to_utf8_over<Lanes>({units.data(), units.size()}, converted.data());
  EXPECT_EQ(std::string(converted.data(), c.size), utf8);
  EXPECT_EQ(utf8_length_over<Lanes>({units.data(), units.size()}), utf8.size());
  EXPECT_EQ(c.replaced, reference_lone(units));
  bool ascii = true;
  for (const char16_t u : units) ascii &= u < 0x80;
  EXPECT_EQ(c.ascii, ascii);
  EXPECT_EQ(is_ascii_over<Lanes>(utf8), ascii);

  std::u16string back(utf8.size(), u'\0');
  back.resize(utf8_to_utf16_over<Lanes>(utf8, back.data()));
  // Only well-formed text has a UTF-8 form whose units come back.
  if (!reference_lone(units)) {
    EXPECT_EQ(back, units);
    EXPECT_EQ(utf16_length_over<Lanes>(utf8.data(), utf8.data() + utf8.size()), units.size());
  } else {
    EXPECT_EQ(back, reference_utf16(utf8));
    EXPECT_EQ(utf16_length_over<Lanes>(utf8.data(), utf8.data() + utf8.size()), back.size());
  }
}

TYPED_TEST(Utf16, EveryHelperMatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  for (const bool odd : {false, true}) {
    const std::u16string whole = sample(random, 300, odd);
    for (std::size_t start = 0; start < 17; ++start) {
      for (std::size_t size = 0; start + size <= whole.size(); size += (size < 80 ? 1 : 37)) {
        SCOPED_TRACE(testing::Message() << "odd " << odd << " start " << start << " size " << size);
        expect_helpers_agree<TypeParam>(std::u16string_view(whole).substr(start, size));
      }
    }
  }
}

TYPED_TEST(Utf16, CountsLongTextsOfOneWidth) {
  // Long runs of each width, past the blocks the vector count sums at a time, and a pair or a
  // lone surrogate far into them.
  for (const char16_t unit : {u'a', u'\xe9', u'\x4e2d'}) {
    for (const std::size_t size : {2031u, 2032u, 2033u, 9000u}) {
      std::u16string units(size, unit);
      SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(unit) << " size " << size);
      expect_helpers_agree<TypeParam>(units);
      units[size - 40] = u'\xd83d';
      units[size - 39] = u'\xde00';
      units[size / 2] = u'\xdc00';
      expect_helpers_agree<TypeParam>(units);
    }
  }
}

TYPED_TEST(Utf16, ReadsNothingOutsideItsInput) {
  // Units and bytes flush against an unreadable page on either side: a read past them faults.
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  std::mt19937 random(17);
  for (std::size_t size = 0; size <= 100; ++size) {
    const std::u16string text = sample(random, size, true);
    const std::size_t bytes = size * sizeof(char16_t);
    for (char* at : {page.begin(), page.end() - bytes}) {
      std::memcpy(at, text.data(), bytes);
      SCOPED_TRACE(testing::Message() << "size " << size << " at the end " << (at != page.begin()));
      expect_helpers_agree<TypeParam>({reinterpret_cast<const char16_t*>(at), size});
    }
    const std::string utf8 = reference_utf8(text);
    for (char* at : {page.begin(), page.end() - utf8.size()}) {
      std::copy(utf8.begin(), utf8.end(), at);
      const std::string_view guarded(at, utf8.size());
      std::u16string out(utf8.size(), u'\0');
      out.resize(utf8_to_utf16_over<TypeParam>(guarded, out.data()));
      EXPECT_EQ(out, reference_utf16(utf8)) << size;
      EXPECT_EQ(is_ascii_over<TypeParam>(guarded), reference_ascii(utf8)) << size;
      EXPECT_EQ(utf16_length_over<TypeParam>(guarded.data(), guarded.data() + guarded.size()),
                out.size())
          << size;
    }
  }
}

TYPED_TEST(Utf16, MalformedUtf8BecomesOneReplacementPerByte) {
  // Bytes that cannot start a character, characters cut short, a lead byte between ASCII blocks.
  const std::string pieces[] = {"\x80", "\xBF", "\xC3",     "\xE4\xB8",         "\xF0\x9F\x98",
                                "\xF8", "\xFF", "\xC3\xA9", "abcdefghijklmnop", "x"};
  std::mt19937 random(3);
  std::string text;
  while (text.size() < 400) text += pieces[random() % std::size(pieces)];
  for (std::size_t start = 0; start < 17; ++start) {
    for (std::size_t size = 0; start + size <= text.size(); size += (size < 64 ? 1 : 29)) {
      const std::string_view part = std::string_view(text).substr(start, size);
      std::u16string out(part.size(), u'\0');
      out.resize(utf8_to_utf16_over<TypeParam>(part, out.data()));
      ASSERT_EQ(out, reference_utf16(part)) << start << " " << size;
      ASSERT_EQ(is_ascii_over<TypeParam>(part), reference_ascii(part)) << start << " " << size;
    }
  }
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

// The UTF-16 helpers of the text scan (unit counting, conversion to and from UTF-8 and its
// length), over each vector type, held against a plain loop over every alignment and length, on
// units of every kind: ASCII, two- and three-byte characters, surrogate pairs, lone surrogates.
#include <gtest/gtest.h>

#include <algorithm>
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

// What every helper makes of some units and of their UTF-8 form: the UTF-8 conversion with its
// length and flags, the UTF-8 read as ASCII or not, and converted back with its length.
struct Conversions {
  std::string utf8;
  std::size_t utf8_length = 0;
  bool replaced = false;
  bool ascii = false;
  bool utf8_is_ascii = false;
  std::u16string back;
  std::uint64_t back_length = 0;
  bool operator==(const Conversions&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Conversions& c) {
  return out << "{" << testing::PrintToString(c.utf8) << " (" << c.utf8_length
             << " bytes), replaced " << c.replaced << ", ascii " << c.ascii << "/"
             << c.utf8_is_ascii << ", back " << testing::PrintToString(c.back) << " ("
             << c.back_length << " units)}";
}

template <class Lanes>
Conversions converted_over(std::span<const char16_t> units) {
  const std::string utf8 = reference_utf8({units.data(), units.size()});
  Conversions got;
  std::vector<char> converted(units.size() * utf8_bytes_per_unit + 1);
  const Utf8Conversion c = utf16_to_utf8_over<Lanes>(units, converted.data());
  got.utf8.assign(converted.data(), c.size);
  got.utf8_length = utf8_length_over<Lanes>(units);
  got.replaced = c.replaced;
  got.ascii = c.ascii;
  got.utf8_is_ascii = is_ascii_over<Lanes>(utf8);
  got.back.resize(utf8.size());
  got.back.resize(utf8_to_utf16_over<Lanes>(utf8, got.back.data()));
  got.back_length = utf16_length_over<Lanes>(utf8.data(), utf8.data() + utf8.size());
  return got;
}

Conversions converted_plainly(std::span<const char16_t> units) {
  const std::u16string_view view(units.data(), units.size());
  Conversions want;
  want.utf8 = reference_utf8(view);
  want.utf8_length = want.utf8.size();
  want.replaced = reference_lone(view);
  want.ascii = std::all_of(units.begin(), units.end(), [](char16_t u) { return u < 0x80; });
  want.utf8_is_ascii = want.ascii;
  // Only well-formed text has a UTF-8 form whose units come back.
  want.back = want.replaced ? reference_utf16(want.utf8) : std::u16string(view);
  want.back_length = want.back.size();
  return want;
}

// What the byte-wise helpers make of some UTF-8: its units, whether it is ASCII, how many units.
struct Widened {
  std::u16string units;
  bool ascii = false;
  std::uint64_t length = 0;
  bool operator==(const Widened&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Widened& w) {
  return out << "{" << testing::PrintToString(w.units) << ", ascii " << w.ascii << ", " << w.length
             << " units}";
}

template <class Lanes>
Widened widened_over(std::span<const char> bytes) {
  const std::string_view utf8(bytes.data(), bytes.size());
  Widened got;
  got.units.resize(utf8.size());
  got.units.resize(utf8_to_utf16_over<Lanes>(utf8, got.units.data()));
  got.ascii = is_ascii_over<Lanes>(utf8);
  got.length = utf16_length_over<Lanes>(utf8.data(), utf8.data() + utf8.size());
  return got;
}

Widened widened_plainly(std::span<const char> bytes) {
  const std::string_view utf8(bytes.data(), bytes.size());
  Widened want{reference_utf16(utf8), reference_ascii(utf8)};
  want.length = want.units.size();
  return want;
}

TYPED_TEST(Utf16, EveryHelperMatchesAPlainLoopAtEveryAlignmentAndLength) {
  std::mt19937 random(20261221);
  for (const bool odd : {false, true}) {
    std::u16string whole = sample(random, 300, odd);
    EXPECT_AGREE(sweep::first_disagreement(std::span<char16_t>(whole),
                                           {.starts = 17, .dense = 80, .step = 37},
                                           converted_over<TypeParam>, converted_plainly));
  }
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
      sweep::first_disagreement_at_edges(page, utf8s, widened_over<TypeParam>, widened_plainly));
}

TYPED_TEST(Utf16, MalformedUtf8BecomesOneReplacementPerByte) {
  // Bytes that cannot start a character, characters cut short, a lead byte between ASCII blocks.
  const std::string pieces[] = {"\x80", "\xBF", "\xC3",     "\xE4\xB8",         "\xF0\x9F\x98",
                                "\xF8", "\xFF", "\xC3\xA9", "abcdefghijklmnop", "x"};
  std::mt19937 random(3);
  std::string text;
  while (text.size() < 400) text += pieces[random() % std::size(pieces)];
  // utf16_length is for whole characters only: not asked of these.
  const auto units_and_ascii = [](Widened w) {
    w.length = 0;
    return w;
  };
  EXPECT_AGREE(sweep::first_disagreement(
      std::span<char>(text), {.starts = 17, .dense = 64, .step = 29},
      [&](std::span<const char> bytes) { return units_and_ascii(widened_over<TypeParam>(bytes)); },
      [&](std::span<const char> bytes) { return units_and_ascii(widened_plainly(bytes)); }));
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

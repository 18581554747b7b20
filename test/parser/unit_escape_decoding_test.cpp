// Escapes decoded from UTF-16 units held against the route they replace: the units as UTF-8,
// decoded there, and back to UTF-16, over a table of the grammar's cases and random values made
// of them, at every cut.
#include "parser/unit_escape_decoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "parser/escape_decoding.h"
#include "support/utf16_samples.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"

namespace msgscan {
namespace {

using utf16_samples::reference_lone;

// What the binding has made of a value so far: nullopt when the decoding rejects it.
std::optional<std::u16string> through_utf8(std::u16string_view units) {
  std::string utf8(units.size() * utf8_bytes_per_unit, '\0');
  utf8.resize(utf16_to_utf8({units.data(), units.size()}, utf8.data()).size);
  const std::optional<SharedText> decoded = decode_escapes(utf8);
  if (!decoded) return std::nullopt;
  std::u16string out(decoded->view().size(), u'\0');
  out.resize(utf8_to_utf16(decoded->view(), out.data()));
  return out;
}

std::string narrowed_of(std::u16string_view units) {
  std::string narrowed;
  for (const char16_t u : units) narrowed += static_cast<char>(u < 0xFF ? u : 0xFF);
  return narrowed;
}

// Decodes `units` (from a buffer of exactly their size, so that a read past them is seen by the
// sanitizers) and holds the result against the UTF-8 route.
void expect_as_through_utf8(std::u16string_view units) {
  const std::vector<char16_t> input(units.begin(), units.end());
  const std::string narrowed = narrowed_of(units);
  std::vector<char16_t> out(units.size());
  // Told of lone surrogates whenever there are; told always, too, which must change nothing.
  const bool lone = reference_lone(units);
  const UnitDecoding told = decode_unit_escapes(input, narrowed, true, out.data());
  std::vector<char16_t> plain(units.size());
  const UnitDecoding d = decode_unit_escapes(input, narrowed, lone, plain.data());
  EXPECT_EQ(told.outcome, d.outcome);
  EXPECT_EQ(std::u16string(out.data(), told.size), std::u16string(plain.data(), d.size));
  const std::optional<std::u16string> expected = through_utf8(units);
  switch (d.outcome) {
    case UnitDecoding::Outcome::decoded:
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(std::u16string(out.data(), d.size), *expected);
      break;
    case UnitDecoding::Outcome::unreadable:
      EXPECT_FALSE(expected.has_value());
      break;
    case UnitDecoding::Outcome::needs_utf8:
      // Only for a high surrogate's escape with a wide unit where the grammar skips two bytes.
      EXPECT_NE(units.find(u"\\u"), std::u16string_view::npos);
      break;
  }
}

// Every case of the grammar, as UTF-16 (\\x escapes below are units of the value itself).
const std::u16string pieces[] = {
    u"a",
    u"plain text",
    u"\\n",
    u"\\\"",
    u"\\\\",
    u"\\/",
    u"\\b\\f\\r\\t",
    u"\\u00e9",
    u"\\u4E2D",
    u"\\u0000",
    u"\\uD83D\\uDE00",
    u"\\uD83Dxy\\uDE00",
    u"\\u+0e9",
    u"\\q",
    u"\\\xe9",
    u"\\\xd83d\xde00",
    u"\\\xd800",
    u"\xd800",
    u"\xdfff",
    u"\xd83d\xde00",
    u"\xe9\x4e2d",
    u"\\uDC00",
    u"\\uD800",
    u"\\uD800\\u0041",
    u"\\u12",
    u"\\uZZZZ",
    u"\\uD83D\xe9\\uDE00",
    std::u16string(u"\\uD83D\xe9") + u"DE00",
    u"\\uD83Dx\x4e2d\\uDE00",
    u"\\",
};

TEST(UnitEscapeDecoding, EachCaseDecodesAsThroughUtf8) {
  for (const std::u16string& piece : pieces) {
    SCOPED_TRACE(testing::Message() << "piece of " << piece.size() << " units");
    expect_as_through_utf8(piece);
    expect_as_through_utf8(u"x" + piece + u"y");
  }
}

TEST(UnitEscapeDecoding, RandomValuesDecodeAsThroughUtf8AtEveryCut) {
  std::mt19937 random(20261221);
  int needs_utf8 = 0;
  for (int round = 0; round < 400; ++round) {
    std::u16string value;
    while (value.size() < 40) value += pieces[random() % std::size(pieces)];
    for (std::size_t cut = 0; cut <= value.size(); ++cut) {
      const std::u16string_view part = std::u16string_view(value).substr(0, cut);
      SCOPED_TRACE(testing::Message() << "round " << round << " cut " << cut);
      expect_as_through_utf8(part);
      std::vector<char16_t> out(part.size());
      const std::string narrowed = narrowed_of(part);
      needs_utf8 +=
          decode_unit_escapes({part.data(), part.size()}, narrowed, true, out.data()).outcome ==
          UnitDecoding::Outcome::needs_utf8;
    }
  }
  // The UTF-8 route is the exception, not the rule, even in values made to find it.
  EXPECT_GT(needs_utf8, 0);
}

TEST(UnitEscapeDecoding, LeavesWideSkippedUnitsToUtf8) {
  // "\uD83D" then "é": in UTF-8 the grammar's two skipped bytes are é's, and "DE00" after it
  // completes the pair; as units they would not be.
  const std::u16string units = std::u16string(u"\\uD83D\xe9") + u"DE00";
  std::vector<char16_t> out(units.size());
  EXPECT_EQ(decode_unit_escapes(units, narrowed_of(units), false, out.data()).outcome,
            UnitDecoding::Outcome::needs_utf8);
  EXPECT_EQ(through_utf8(units), std::u16string(u"\xd83d\xde00"));
}

}  // namespace
}  // namespace msgscan

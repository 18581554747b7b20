#pragma once
// What the text helpers over a set of vector lanes make of a piece, and what plain loops make of
// it, as results compared whole: the alignment sweep's back ends and plain loops for the
// conversions between UTF-16 and UTF-8, the narrowing of units and the tally of control bytes;
// and the sweeps over their samples. Shared by the native tests (over the scalar lanes and this
// machine's) and the WebAssembly checks (over SIMD128), so that both hold the lanes against the
// same loops on the same pieces; hence nothing of GoogleTest here.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "alignment_sweep.h"
#include "json/block_classifier.h"
#include "parser/control_bytes.h"
#include "parser/utf16_narrowing.h"
#include "utf16_samples.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::lane_checks {

using utf16_samples::reference_ascii;
using utf16_samples::reference_lone;
using utf16_samples::reference_utf16;
using utf16_samples::reference_utf8;

// Units or bytes for a failure's message: printable ASCII as it is, the rest as \x or \u.
template <class Unit>
void print_text(std::ostream& out, std::basic_string_view<Unit> text) {
  constexpr char digits[] = "0123456789abcdef";
  out << '"';
  for (const Unit unit : text) {
    const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
    if (value >= 0x20 && value < 0x7f && value != '"' && value != '\\') {
      out << static_cast<char>(value);
    } else {
      out << (sizeof(Unit) == 1 ? "\\x" : "\\u");
      for (int shift = sizeof(Unit) == 1 ? 4 : 12; shift >= 0; shift -= 4) {
        out << digits[(value >> shift) & 0xF];
      }
    }
  }
  out << '"';
}

// What every conversion makes of some units and of their UTF-8 form: the UTF-8 conversion with
// its length and flags, the UTF-8 read as ASCII or not, and converted back with its length.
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

inline std::ostream& operator<<(std::ostream& out, const Conversions& c) {
  out << "{";
  print_text<char>(out, c.utf8);
  out << " (" << c.utf8_length << " bytes), replaced " << c.replaced << ", ascii " << c.ascii << "/"
      << c.utf8_is_ascii << ", back ";
  print_text<char16_t>(out, c.back);
  return out << " (" << c.back_length << " units)}";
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

inline Conversions converted_plainly(std::span<const char16_t> units) {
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

// What the byte-wise helpers make of some UTF-8: its units, whether it is ASCII, and how many
// units it has (asked of whole characters only: `length` is 0 for malformed bytes).
struct Widened {
  std::u16string units;
  bool ascii = false;
  std::uint64_t length = 0;
  bool operator==(const Widened&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Widened& w) {
  out << "{";
  print_text<char16_t>(out, w.units);
  return out << ", ascii " << w.ascii << ", " << w.length << " units}";
}

template <class Lanes, bool whole_characters = true>
Widened widened_over(std::span<const char> bytes) {
  const std::string_view utf8(bytes.data(), bytes.size());
  Widened got;
  got.units.resize(utf8.size());
  got.units.resize(utf8_to_utf16_over<Lanes>(utf8, got.units.data()));
  got.ascii = is_ascii_over<Lanes>(utf8);
  if (whole_characters)
    got.length = utf16_length_over<Lanes>(utf8.data(), utf8.data() + utf8.size());
  return got;
}

template <bool whole_characters = true>
Widened widened_plainly(std::span<const char> bytes) {
  const std::string_view utf8(bytes.data(), bytes.size());
  Widened want{reference_utf16(utf8), reference_ascii(utf8)};
  if (whole_characters) want.length = want.units.size();
  return want;
}

// What the narrowing makes of some units: their bytes, the tally and whether a surrogate stands
// alone; and the tally of those bytes counted again, which must be the same.
struct Narrowed {
  std::string bytes;
  ByteTally tally;
  bool lone_surrogates = false;
  ByteTally bytes_tally;
  bool operator==(const Narrowed&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ByteTally& t) {
  return out << t.controls << " controls, ascii " << t.ascii;
}

inline std::ostream& operator<<(std::ostream& out, const Narrowed& n) {
  out << "{";
  print_text<char>(out, n.bytes);
  return out << ", " << n.tally << ", lone " << n.lone_surrogates << ", bytes counted again "
             << n.bytes_tally << "}";
}

template <class Lanes>
Narrowed narrowed_over(std::span<const char16_t> units) {
  std::string bytes(units.size() + 1, '\0');
  const NarrowedUnits n = narrow_utf16_over<Lanes>({units.data(), units.size()}, bytes.data());
  bytes.resize(units.size());
  return {bytes, n.tally, n.lone_surrogates, tally_json_bytes(bytes)};
}

// Each unit as one byte (0xFF for those above it), counted as it goes.
inline Narrowed narrowed_plainly(std::span<const char16_t> units) {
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

// The tally of control bytes (below 0x20) and of ASCII.
template <class Lanes>
ByteTally tallied_over(std::span<const char> bytes) {
  ByteTally tally;
  add_json_bytes_over<Lanes>({bytes.data(), bytes.size()}, tally);
  return tally;
}

inline ByteTally tallied_plainly(std::span<const char> bytes) {
  ByteTally tally;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    tally.ascii = tally.ascii && b < 0x80;
    tally.controls += b < 0x20 ? 1 : 0;
  }
  return tally;
}

// Bytes of every kind for the tally, with the neighbours of its limits (0x20, 0x7F to 0xFF),
// which must not be counted.
inline std::string tally_sample(std::size_t size) {
  std::string alphabet = " ~\x7f\x80\xc3\xa9\xff!aZ\\\t\n\r\x1f\x01";
  alphabet += '\0';
  std::mt19937 random(7);
  std::string text(size, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

// Bytes that cannot start a character, characters cut short, a lead byte between ASCII blocks.
inline std::string malformed_utf8_sample() {
  const std::string pieces[] = {"\x80", "\xBF", "\xC3",     "\xE4\xB8",         "\xF0\x9F\x98",
                                "\xF8", "\xFF", "\xC3\xA9", "abcdefghijklmnop", "x"};
  std::mt19937 random(3);
  std::string text;
  while (text.size() < 400) text += pieces[random() % std::size(pieces)];
  return text;
}

// The sweeps. Of units: the pieces from the first 17 places, each size to 80 and every 37th
// after, of 300 units drawn from `random` (with lone surrogates if `odd`).
constexpr sweep::Pieces unit_pieces{.starts = 17, .dense = 80, .step = 37};

template <class Lanes>
auto conversions_disagreement(std::mt19937& random, bool odd) {
  std::u16string whole = utf16_samples::sample(random, 300, odd);
  return sweep::first_disagreement(std::span<char16_t>(whole), unit_pieces, converted_over<Lanes>,
                                   converted_plainly);
}

// The UTF-8 of such a sample, read back (its pieces may cut a character: no utf16_length).
template <class Lanes>
auto widening_disagreement(std::mt19937& random, bool odd) {
  std::string whole = reference_utf8(utf16_samples::sample(random, 300, odd));
  return sweep::first_disagreement(std::span<char>(whole), unit_pieces, widened_over<Lanes, false>,
                                   widened_plainly<false>);
}

template <class Lanes>
auto narrowing_disagreement(std::mt19937& random, bool odd) {
  std::u16string whole = utf16_samples::sample(random, 300, odd);
  return sweep::first_disagreement(std::span<char16_t>(whole), unit_pieces, narrowed_over<Lanes>,
                                   narrowed_plainly);
}

// Malformed UTF-8, which becomes one U+FFFD a byte (utf16_length is for whole characters only:
// not asked of it).
template <class Lanes>
auto malformed_disagreement() {
  std::string whole = malformed_utf8_sample();
  return sweep::first_disagreement(std::span<char>(whole), {.starts = 17, .dense = 64, .step = 29},
                                   widened_over<Lanes, false>, widened_plainly<false>);
}

// Every piece of 200 bytes of the tally's sample from its first 17 places.
template <class Lanes>
auto tally_disagreement() {
  std::string whole = tally_sample(200);
  return sweep::first_disagreement(std::span<char>(whole), {.starts = 17}, tallied_over<Lanes>,
                                   tallied_plainly);
}

// The block classifier: every block of a piece as a back end classifies it (a few blocks a
// call, so that the carry passes between calls as well as within one) and as a plain loop does,
// with the carry left after the piece.
struct Classified {
  std::vector<block_classifier::BlockMasks> blocks;
  block_classifier::BlockCarry carry;
  bool operator==(const Classified&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Classified& c) {
  out << "{";
  for (const block_classifier::BlockMasks& m : c.blocks) {
    out << std::hex << "[quotes " << m.quotes << " backslashes " << m.backslashes << " structurals "
        << m.structurals << " white " << m.white_space << " feeds " << m.line_feeds << " spaces "
        << m.spaces << " escaped " << m.escaped << " in_string " << m.in_string << "] " << std::dec;
  }
  return out << "carry " << c.carry.escapes_next << "/" << (c.carry.in_string != 0) << "}";
}

inline Classified classified_by(const block_classifier::Backend& backend,
                                std::span<const char> bytes) {
  using block_classifier::block_size;
  const std::string_view text(bytes.data(), bytes.size());
  Classified got;
  got.blocks.resize((text.size() + block_size - 1) / block_size);
  for (std::size_t block = 0; block < got.blocks.size();) {
    block += block_classifier::classify_text(backend, text, block * block_size, 3,
                                             got.blocks.data() + block, got.carry);
  }
  return got;
}

// One byte at a time: a backslash that is not itself escaped escapes the next byte, and each
// quote that is not escaped toggles the string.
inline Classified classified_plainly(std::span<const char> bytes) {
  using block_classifier::block_size;
  Classified want;
  want.blocks.resize((bytes.size() + block_size - 1) / block_size);
  bool escapes_next = false;
  bool in_string = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    block_classifier::BlockMasks& m = want.blocks[i / block_size];
    const std::uint64_t bit = std::uint64_t{1} << (i % block_size);
    const char c = bytes[i];
    const bool escaped = escapes_next;
    escapes_next = !escaped && c == '\\';
    if (c == '"') m.quotes |= bit;
    if (c == '\\') m.backslashes |= bit;
    if (std::string_view("{}[]:,").find(c) != std::string_view::npos) m.structurals |= bit;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') m.white_space |= bit;
    if (c == '\n') m.line_feeds |= bit;
    if (c == ' ') m.spaces |= bit;
    if (escaped) m.escaped |= bit;
    if (c == '"' && !escaped) in_string = !in_string;
    if (in_string) m.in_string |= bit;
  }
  want.carry = {escapes_next ? 1u : 0u, in_string ? ~std::uint64_t{0} : 0};
  return want;
}

// Bytes for the classifier: backslashes often enough for long runs, quotes, every byte it
// classifies, and their near misses (each with 0x20 or the high bit flipped: `|`, `;`, 0x1A, 0x0C,
// 0xDC, 0xA2, 0xFB).
inline std::string classifier_sample(std::size_t size, unsigned seed) {
  const std::string alphabet =
      std::string("\\\\\\\\\\\"\"\"{}[]:, \t\n\ra|;\x1a\x0c\xdc\xa2\xfb") + '\0';
  std::mt19937 random(seed);
  std::string text(size, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

// Runs of backslashes of every length to 70, each before a quote, a letter, another run's
// quote: for each block boundary a run can cross, the sweep's starts move it over every place.
inline std::string backslash_runs_sample() {
  std::string text;
  for (std::size_t run = 1; run <= 70; ++run) {
    text += std::string(run, '\\');
    text += run % 3 == 0 ? "a\"" : "\"x";
  }
  return text;
}

inline constexpr sweep::Pieces classifier_pieces{.starts = 65, .dense = 200, .step = 61};

inline auto classifier_disagreement(const block_classifier::Backend& backend) {
  const auto by_backend = [&backend](std::span<char> piece) {
    return classified_by(backend, piece);
  };
  const auto plainly = [](std::span<char> piece) { return classified_plainly(piece); };
  std::string random_bytes = classifier_sample(700, 20270102);
  auto found = sweep::first_disagreement(std::span<char>(random_bytes), classifier_pieces,
                                         by_backend, plainly);
  if (found) return found;
  std::string runs = backslash_runs_sample();
  return sweep::first_disagreement(std::span<char>(runs), classifier_pieces, by_backend, plainly);
}

}  // namespace msgscan::lane_checks

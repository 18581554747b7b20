// Every back end of the byte search, and the public entry in front of them, held against what a
// plain loop finds.
#include "util/byte_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/guarded_page.h"

namespace msgscan::byte_search {

void PrintTo(const Backend& backend, std::ostream* out) {
  *out << backend.name;
}

namespace {

template <std::size_t count>
using NeedleSet = std::array<char, count>;

// Real scanner needles, high bytes that a signed comparison or widening would get wrong, and a
// set that names one byte twice.
constexpr std::array<NeedleSet<2>, 4> pairs{
    {{'\n', ':'}, {'"', '\\'}, {'\0', '\x80'}, {'\xff', '\xff'}}};
constexpr std::array<NeedleSet<3>, 4> triples{
    {{'\n', '"', '}'}, {'\n', ',', '}'}, {'\x7f', '\x80', '\xff'}, {'a', 'a', '\x01'}}};

const char* search(const Backend& backend, const char* start, const char* end,
                   const NeedleSet<2>& n) {
  return backend.find2(start, end, n[0], n[1]);
}
const char* search(const Backend& backend, const char* start, const char* end,
                   const NeedleSet<3>& n) {
  return backend.find3(start, end, n[0], n[1], n[2]);
}

template <std::size_t count>
bool is_needle(char byte, const NeedleSet<count>& needles) {
  return std::find(needles.begin(), needles.end(), byte) != needles.end();
}

template <std::size_t count>
const char* plain_loop(const char* start, const char* end, const NeedleSet<count>& needles) {
  for (; start != end; ++start) {
    if (is_needle(*start, needles)) return start;
  }
  return nullptr;
}

// Bytes that are no needle but lie close to one: each needle with its high bit flipped, its
// neighbours, and the extremes of both signed and unsigned bytes.
template <std::size_t count>
std::vector<char> near_misses(const NeedleSet<count>& needles) {
  std::vector<char> bytes;
  for (const char needle : needles) {
    for (const int delta : {0x80, 1, -1, 0x40}) bytes.push_back(static_cast<char>(needle + delta));
  }
  for (const char byte : {' ', 'x', '\0', '\x7f', '\x80', '\xff'}) bytes.push_back(byte);
  std::erase_if(bytes, [&](char byte) { return is_needle(byte, needles); });
  return bytes;
}

template <std::size_t count>
void fill_near_misses(char* start, std::size_t length, const NeedleSet<count>& needles) {
  const std::vector<char> misses = near_misses(needles);
  for (std::size_t i = 0; i < length; ++i) start[i] = misses[i % misses.size()];
}

// Reports a disagreement once, naming the case; false then, so that the caller stops.
template <std::size_t count>
bool finds(const Backend& backend, const char* start, std::size_t length,
           const NeedleSet<count>& needles, const char* want) {
  const char* got = search(backend, start, start + length, needles);
  if (got == want) return true;
  const auto offset = [&](const char* p) { return p ? p - start : -1; };
  ADD_FAILURE() << backend.name << ", " << count << " needles starting with byte "
                << +static_cast<unsigned char>(needles[0]) << ", start alignment "
                << reinterpret_cast<std::uintptr_t>(start) % 64 << ", length " << length
                << ": found at " << offset(got) << ", want " << offset(want);
  return false;
}

class ByteSearch : public testing::TestWithParam<Backend> {};

// Every start alignment and length, with the needle absent, alone at each position, and at each
// position followed only by needles. The bytes around the range are all needles, so any read
// outside it that the search believed would show as a wrong hit.
template <std::size_t count>
void sweep(const Backend& backend, const std::array<NeedleSet<count>, 4>& sets) {
  constexpr std::size_t alignments = 64;
  constexpr std::size_t max_length = 300;
  alignas(64) std::array<char, alignments + 64 + max_length + 64> buffer;
  for (std::size_t alignment = 0; alignment < alignments; ++alignment) {
    const NeedleSet<count>& needles = sets[alignment % sets.size()];
    char* const start = buffer.data() + 64 + alignment;
    for (std::size_t length = 0; length <= max_length; ++length) {
      for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = needles[i % count];
      fill_near_misses(start, length, needles);
      ASSERT_EQ(plain_loop(start, start + length, needles), nullptr);
      if (!finds(backend, start, length, needles, nullptr)) return;
      for (std::size_t at = 0; at < length; ++at) {
        const char kept = start[at];
        start[at] = needles[at % count];
        if (!finds(backend, start, length, needles, start + at)) return;
        start[at] = kept;
      }
      for (std::size_t at = length; at-- > 0;) {
        start[at] = needles[at % count];
        if (!finds(backend, start, length, needles, start + at)) return;
      }
    }
  }
}

TEST_P(ByteSearch, EveryLengthAlignmentAndPosition) {
  sweep(GetParam(), pairs);
  sweep(GetParam(), triples);
}

template <std::size_t count>
void against_guards(const Backend& backend, const GuardedPage& page,
                    const std::array<NeedleSet<count>, 4>& sets) {
  for (const NeedleSet<count>& needles : sets) {
    for (std::size_t length = 0; length <= 300; ++length) {
      for (char* start : {page.begin(), page.end() - length}) {
        fill_near_misses(start, length, needles);
        if (!finds(backend, start, length, needles, nullptr)) return;
        if (length == 0) continue;
        start[length - 1] = needles[count - 1];
        if (!finds(backend, start, length, needles, start + length - 1)) return;
        start[0] = needles[0];
        if (!finds(backend, start, length, needles, start)) return;
      }
    }
  }
}

TEST_P(ByteSearch, RangesFlushAgainstUnreadablePages) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  against_guards(GetParam(), page, pairs);
  against_guards(GetParam(), page, triples);
}

// Longer ranges of needles and near misses mixed at random, sparse to dense.
template <std::size_t count>
void mixed(const Backend& backend, const std::array<NeedleSet<count>, 4>& sets) {
  std::mt19937 random(20240611);
  std::vector<char> text(4096);
  for (const NeedleSet<count>& needles : sets) {
    const std::vector<char> misses = near_misses(needles);
    for (const double density : {0.001, 0.02, 0.3}) {
      std::bernoulli_distribution is_hit(density);
      for (char& byte : text) {
        byte = is_hit(random) ? needles[random() % count] : misses[random() % misses.size()];
      }
      for (int trial = 0; trial < 2000; ++trial) {
        const std::size_t from = random() % text.size();
        const std::size_t length = random() % std::min<std::size_t>(text.size() - from + 1, 700);
        const char* start = text.data() + from;
        if (!finds(backend, start, length, needles, plain_loop(start, start + length, needles)))
          return;
      }
    }
  }
}

TEST_P(ByteSearch, AgreesWithPlainLoopOnMixedBytes) {
  mixed(GetParam(), pairs);
  mixed(GetParam(), triples);
}

// Runs of spaces (indentation, the space after a colon) that the public entry passes byte by
// byte: shorter and longer than it goes, reaching the end of the range, and with a space among
// the needles.
TEST_P(ByteSearch, RunsOfSpaces) {
  const std::vector<NeedleSet<3>> sets = {{'\n', '"', '}'}, {'\n', ' ', '}'}, {' ', ' ', ' '}};
  std::vector<char> text(80);
  for (const NeedleSet<3>& needles : sets) {
    for (std::size_t run = 0; run <= 40; ++run) {
      for (const std::size_t needle_after : {0, 1, 5, 30}) {
        std::fill(text.begin(), text.end(), 'x');
        std::fill_n(text.begin(), run, ' ');
        text[run + needle_after] = needles[0];
        for (std::size_t length = 0; length <= text.size(); ++length) {
          const char* start = text.data();
          if (!finds(GetParam(), start, length, needles,
                     plain_loop(start, start + length, needles)))
            return;
        }
      }
    }
  }
}

// The counting search against a plain loop: where the first needle is, how many line feeds come
// before it and where the last of them stands.
struct Counted {
  std::ptrdiff_t hit;
  std::size_t line_feeds;
  std::ptrdiff_t last_line_feed;
  bool operator==(const Counted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counted& c) {
  return out << "{hit " << c.hit << ", " << c.line_feeds << " line feeds, last " << c.last_line_feed
             << "}";
}

template <std::size_t count>
Counted counted_by_plain_loop(const char* start, const char* end, const NeedleSet<count>& needles) {
  Counted want{-1, 0, -1};
  for (const char* p = start; p != end; ++p) {
    if (is_needle(*p, needles)) {
      want.hit = p - start;
      break;
    }
    if (*p == '\n') {
      ++want.line_feeds;
      want.last_line_feed = p - start;
    }
  }
  return want;
}

Counted offsets(const CountedHit& got, const char* start) {
  const auto offset = [&](const char* p) { return p ? p - start : -1; };
  return {offset(got.hit), got.line_feeds, offset(got.last_line_feed)};
}

// Texts of line feeds, spaces and carriage returns (passed one by one, up to the short path's
// limit) mixed with other bytes and needles (left to the back end), at every alignment and length,
// with needles all around the range so that a read outside it would show.
TEST_P(ByteSearch, CountsTheLineFeedsBeforeTheFirstOfOneOrTwoNeedles) {
  const Backend& backend = GetParam();
  const auto find = [&backend](const char* from, const char* to, auto... bytes) noexcept {
    if constexpr (sizeof...(bytes) == 2) {
      return backend.find2(from, to, bytes...);
    } else {
      return backend.find3(from, to, bytes...);
    }
  };
  std::mt19937 random(99);
  constexpr std::array<char, 6> fillers{'\n', ' ', ' ', '\r', 'x', '\n'};
  std::vector<char> buffer(64 + 64 + 300 + 64);
  for (std::size_t alignment = 0; alignment < 64; ++alignment) {
    char* const start = buffer.data() + 64 + alignment;
    for (std::size_t length = 0; length <= 300; ++length) {
      for (const double density : {0.0, 0.01, 0.2}) {
        std::bernoulli_distribution is_needle_here(density);
        std::fill(buffer.begin(), buffer.end(), '"');
        for (std::size_t i = 0; i < length; ++i) {
          start[i] = is_needle_here(random) ? (random() % 2 ? '"' : '}')
                                            : fillers[random() % fillers.size()];
        }
        const char* const end = start + length;
        const NeedleSet<2> two{'"', '}'};
        const NeedleSet<1> one{'}'};
        const Counted want_two = counted_by_plain_loop(start, end, two);
        const Counted want_one = counted_by_plain_loop(start, end, one);
        const auto detail_two =
            byte_search::detail::find_counting_lines(find, start, end, '"', '}');
        const auto detail_one = byte_search::detail::find_counting_lines(find, start, end, '}');
        ASSERT_EQ(offsets(detail_two, start), want_two) << "length " << length;
        ASSERT_EQ(offsets(detail_one, start), want_one) << "length " << length;
        ASSERT_EQ(offsets(find_first_of_counting_lines(start, end, '"', '}'), start), want_two);
      }
    }
  }
}

std::vector<Backend> backends_and_public_entry() {
  const BackendList available = available_backends();
  std::vector<Backend> all(available.begin, available.end);
  all.push_back({"public",
                 [](const char* start, const char* end, char a, char b) noexcept {
                   return find_first_of(start, end, a, b);
                 },
                 [](const char* start, const char* end, char a, char b, char c) noexcept {
                   return find_first_of(start, end, a, b, c);
                 }});
  all.push_back({"public_far",
                 [](const char* start, const char* end, char a, char b) noexcept {
                   return find_first_of_far(start, end, a, b);
                 },
                 [](const char* start, const char* end, char a, char b, char c) noexcept {
                   return find_first_of_far(start, end, a, b, c);
                 }});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Each, ByteSearch, testing::ValuesIn(backends_and_public_entry()),
                         [](const testing::TestParamInfo<Backend>& info) {
                           return std::string(info.param.name);
                         });

TEST(ByteSearchBackends, PortableFirstAndBaselineVectorPresent) {
  const BackendList available = available_backends();
  ASSERT_NE(available.begin, available.end);
  EXPECT_STREQ(available.begin->name, "portable");
#if defined(__x86_64__)
  EXPECT_TRUE(std::any_of(available.begin, available.end,
                          [](const Backend& b) { return std::string(b.name) == "sse2"; }));
#endif
}

}  // namespace
}  // namespace msgscan::byte_search

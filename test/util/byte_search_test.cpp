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
#include <span>
#include <string>
#include <vector>

#include "support/alignment_sweep.h"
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

// The offsets of the first needle that a search found in the layouts of one piece, in order
// (-1 for none): the sweep's result.
struct Hits {
  std::vector<std::ptrdiff_t> at;
  bool operator==(const Hits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Hits& hits) {
  for (const std::ptrdiff_t at : hits.at) out << at << ' ';
  return out;
}

// A search as the layouts call it: the back end's, or the plain loop.
template <std::size_t count>
auto by_backend(const Backend& backend, const NeedleSet<count>& needles) {
  return [&backend, &needles](const char* start, const char* end) {
    return search(backend, start, end, needles);
  };
}
template <std::size_t count>
auto by_plain_loop(const NeedleSet<count>& needles) {
  return [&needles](const char* start, const char* end) { return plain_loop(start, end, needles); };
}

// The piece as near misses with the needle absent, alone at each position, and at each position
// followed only by needles: where `find` finds the first in each.
template <std::size_t count, class Find>
Hits hits_in_layouts(std::span<char> piece, const NeedleSet<count>& needles, Find find) {
  char* const start = piece.data();
  const std::size_t length = piece.size();
  Hits hits;
  const auto found = [&] {
    const char* hit = find(start, start + length);
    hits.at.push_back(hit ? hit - start : -1);
  };
  fill_near_misses(start, length, needles);
  found();
  for (std::size_t at = 0; at < length; ++at) {
    const char kept = start[at];
    start[at] = needles[at % count];
    found();
    start[at] = kept;
  }
  for (std::size_t at = length; at-- > 0;) {
    start[at] = needles[at % count];
    found();
  }
  return hits;
}

// Every start alignment and length, in the layouts above. The bytes around the range are all
// needles, so any read outside it that the search believed would show as a wrong hit.
template <std::size_t count>
void expect_every_alignment(const Backend& backend, const std::array<NeedleSet<count>, 4>& sets) {
  constexpr std::size_t alignments = 64;
  constexpr std::size_t max_length = 300;
  alignas(64) std::array<char, alignments + 64 + max_length + 64> buffer;
  char* const first = buffer.data() + 64;
  // The needles of a piece go by its alignment; the buffer holds nothing else around it.
  const auto laid_out = [&](std::span<char> piece, auto find_with) {
    const NeedleSet<count>& needles =
        sets[static_cast<std::size_t>(piece.data() - first) % sets.size()];
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = needles[i % count];
    return hits_in_layouts(piece, needles, find_with(needles));
  };
  bool near_misses_only = true;  // the layouts' first: no needle anywhere in the piece
  SCOPED_TRACE(testing::Message() << count << " needles");
  EXPECT_AGREE(sweep::first_disagreement(
      std::span<char>(first, alignments + max_length),
      {.starts = alignments, .longest = max_length},
      [&](std::span<char> piece) {
        return laid_out(piece, [&](const NeedleSet<count>& n) { return by_backend(backend, n); });
      },
      [&](std::span<char> piece) {
        Hits want = laid_out(piece, [](const NeedleSet<count>& n) { return by_plain_loop(n); });
        near_misses_only = near_misses_only && want.at.front() == -1;
        return want;
      }));
  EXPECT_TRUE(near_misses_only);
}

TEST_P(ByteSearch, EveryLengthAlignmentAndPosition) {
  expect_every_alignment(GetParam(), pairs);
  expect_every_alignment(GetParam(), triples);
}

// Near misses of each length flush against either unreadable page, with no needle, one last and
// one first.
template <std::size_t count>
void expect_against_guards(const Backend& backend, const GuardedPage& page,
                           const std::array<NeedleSet<count>, 4>& sets) {
  for (const NeedleSet<count>& needles : sets) {
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 300; ++length) {
      texts.emplace_back(length, ' ');
      fill_near_misses(texts.back().data(), length, needles);
    }
    const auto at_the_ends = [&needles](std::span<char> piece, auto find) {
      Hits hits;
      char* const start = piece.data();
      const std::size_t length = piece.size();
      const auto found = [&] {
        const char* hit = find(start, start + length);
        hits.at.push_back(hit ? hit - start : -1);
      };
      found();
      if (length == 0) return hits;
      start[length - 1] = needles[count - 1];
      found();
      start[0] = needles[0];
      found();
      return hits;
    };
    SCOPED_TRACE(testing::Message()
                 << count << " needles from byte " << +static_cast<unsigned char>(needles[0]));
    EXPECT_AGREE(sweep::first_disagreement_at_edges(
        page, texts,
        [&](std::span<char> piece) { return at_the_ends(piece, by_backend(backend, needles)); },
        [&](std::span<char> piece) { return at_the_ends(piece, by_plain_loop(needles)); }));
  }
}

TEST_P(ByteSearch, RangesFlushAgainstUnreadablePages) {
  const GuardedPage page;
  ASSERT_TRUE(page.ready());
  expect_against_guards(GetParam(), page, pairs);
  expect_against_guards(GetParam(), page, triples);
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
// with needles all around the range so that a read outside it would show. The result of a piece:
// for each density of needles, the counts for two needles and for one through the back end, and
// for two through the public entry.
TEST_P(ByteSearch, CountsTheLineFeedsBeforeTheFirstOfOneOrTwoNeedles) {
  const Backend& backend = GetParam();
  const auto find = [&backend](const char* from, const char* to, auto... bytes) noexcept {
    if constexpr (sizeof...(bytes) == 2) {
      return backend.find2(from, to, bytes...);
    } else {
      return backend.find3(from, to, bytes...);
    }
  };
  constexpr std::array<char, 6> fillers{'\n', ' ', ' ', '\r', 'x', '\n'};
  std::vector<char> buffer(64 + 64 + 300 + 64);
  char* const first = buffer.data() + 64;
  // The same bytes for the back end and the plain loop: drawn from the piece's place and size.
  const auto fill = [&](std::span<char> piece, double density) {
    std::minstd_rand random(
        static_cast<unsigned>((piece.data() - first) * 1000 + piece.size() * 7) +
        static_cast<unsigned>(density * 100));
    std::bernoulli_distribution is_needle_here(density);
    std::fill(buffer.begin(), buffer.end(), '"');
    for (char& byte : piece) {
      byte =
          is_needle_here(random) ? (random() % 2 ? '"' : '}') : fillers[random() % fillers.size()];
    }
  };
  constexpr std::array<double, 3> densities{0.0, 0.01, 0.2};
  EXPECT_AGREE(sweep::first_disagreement(
      std::span<char>(first, 64 + 300), {.starts = 64, .longest = 300},
      [&](std::span<char> piece) {
        std::vector<Counted> got;
        const char* const start = piece.data();
        const char* const end = start + piece.size();
        for (const double density : densities) {
          fill(piece, density);
          got.push_back(
              offsets(byte_search::detail::find_counting_lines(find, start, end, '"', '}'), start));
          got.push_back(
              offsets(byte_search::detail::find_counting_lines(find, start, end, '}'), start));
          got.push_back(offsets(find_first_of_counting_lines(start, end, '"', '}'), start));
        }
        return got;
      },
      [&](std::span<char> piece) {
        std::vector<Counted> want;
        const char* const start = piece.data();
        const char* const end = start + piece.size();
        for (const double density : densities) {
          fill(piece, density);
          const Counted two = counted_by_plain_loop(start, end, NeedleSet<2>{'"', '}'});
          want.insert(want.end(), {two, counted_by_plain_loop(start, end, NeedleSet<1>{'}'}), two});
        }
        return want;
      }));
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

// Every byte search back end against a plain loop, on arbitrary bytes, needles and sub-ranges.
//
// Input: three needle bytes, two bytes that trim the front and the back of the haystack, then the
// haystack. The sub-range is also searched in a copy of exactly its size, so that a read past its
// end is flagged.

#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "util/byte_search.h"

namespace {

using msgscan_fuzz::check;

const char* plain_find(const char* start, const char* end, char a, char b, char c) {
  for (; start != end; ++start) {
    if (*start == a || *start == b || *start == c) return start;
  }
  return nullptr;
}

// The line-counting search against a plain loop, for needles that are never the line feed.
msgscan::CountedHit plain_counting(const char* start, const char* end, char a, char b) {
  msgscan::CountedHit want;
  for (const char* p = start; p != end; ++p) {
    if (*p == a || *p == b) {
      want.hit = p;
      break;
    }
    if (*p == '\n') {
      ++want.line_feeds;
      want.last_line_feed = p;
    }
  }
  return want;
}

bool same(const msgscan::CountedHit& x, const msgscan::CountedHit& y) {
  return x.hit == y.hit && x.line_feeds == y.line_feeds && x.last_line_feed == y.last_line_feed;
}

void compare_counting(const char* start, const char* end, char a, char b) {
  check(
      same(msgscan::find_first_of_counting_lines(start, end, a), plain_counting(start, end, a, a)),
      "find_first_of_counting_lines, one needle");
  check(same(msgscan::find_first_of_counting_lines(start, end, a, b),
             plain_counting(start, end, a, b)),
        "find_first_of_counting_lines, two needles");
}

void compare_all(const char* start, const char* end, char a, char b, char c) {
  const char* const want2 = plain_find(start, end, a, b, b);
  const char* const want3 = plain_find(start, end, a, b, c);
  const msgscan::byte_search::BackendList backends = msgscan::byte_search::available_backends();
  for (const auto* backend = backends.begin; backend != backends.end; ++backend) {
    check(backend->find2(start, end, a, b) == want2, backend->name);
    check(backend->find3(start, end, a, b, c) == want3, backend->name);
  }
  check(msgscan::find_first_of(start, end, a, b) == want2, "find_first_of, two needles");
  check(msgscan::find_first_of(start, end, a, b, c) == want3, "find_first_of, three needles");
  check(msgscan::find_first_of_far(start, end, a, b) == want2, "find_first_of_far, two needles");
  check(msgscan::find_first_of_far(start, end, a, b, c) == want3,
        "find_first_of_far, three needles");
  if (a != '\n' && b != '\n') compare_counting(start, end, a, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::string_view input = msgscan_fuzz::as_text(data, size);
  const char a = input[0];
  const char b = input[1];
  const char c = input[2];
  std::string_view haystack = input.substr(5);
  const std::size_t front = static_cast<std::uint8_t>(input[3]) % (haystack.size() + 1);
  haystack.remove_prefix(front);
  const std::size_t back = static_cast<std::uint8_t>(input[4]) % (haystack.size() + 1);
  haystack.remove_suffix(back);

  compare_all(haystack.data(), haystack.data() + haystack.size(), a, b, c);
  const msgscan_fuzz::Bytes copy = msgscan_fuzz::exact_copy(haystack);
  compare_all(copy.data(), copy.data() + copy.size(), a, b, c);
  return 0;
}

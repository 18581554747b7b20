#pragma once
// How a cursor finds its next structural byte. The scanner is written once over a search policy:
// `VectorSearch` (the vectorised byte search) is the one shipped; `ByteLoopSearch` looks at every
// byte in turn and exists to measure and cross-check the vectorised one.

#include "util/byte_search.h"

namespace msgscan {

struct VectorSearch {
  static const char* find(const char* start, const char* end, char a, char b) noexcept {
    return find_first_of(start, end, a, b);
  }
  static const char* find(const char* start, const char* end, char a, char b, char c) noexcept {
    return find_first_of(start, end, a, b, c);
  }
  template <class... Needles>
  static CountedHit find_counting_lines(const char* start, const char* end,
                                        Needles... needles) noexcept {
    return find_first_of_counting_lines(start, end, needles...);
  }
  // For a needle expected some way off; same result as find.
  static const char* find_far(const char* start, const char* end, char a, char b) noexcept {
    return find_first_of_far(start, end, a, b);
  }
  static const char* find_far(const char* start, const char* end, char a, char b, char c) noexcept {
    return find_first_of_far(start, end, a, b, c);
  }
};

struct ByteLoopSearch {
  static const char* find(const char* start, const char* end, char a, char b) noexcept {
    for (; start != end; ++start) {
      if (*start == a || *start == b) return start;
    }
    return nullptr;
  }
  static const char* find(const char* start, const char* end, char a, char b, char c) noexcept {
    for (; start != end; ++start) {
      if (*start == a || *start == b || *start == c) return start;
    }
    return nullptr;
  }
  template <class... Needles>
  static CountedHit find_counting_lines(const char* start, const char* end,
                                        Needles... needles) noexcept {
    CountedHit result;
    for (; start != end; ++start) {
      if (((*start == needles) || ...)) {
        result.hit = start;
        return result;
      }
      if (*start == '\n') {
        ++result.line_feeds;
        result.last_line_feed = start;
      }
    }
    return result;
  }
  static const char* find_far(const char* start, const char* end, char a, char b) noexcept {
    return find(start, end, a, b);
  }
  static const char* find_far(const char* start, const char* end, char a, char b, char c) noexcept {
    return find(start, end, a, b, c);
  }
};

}  // namespace msgscan

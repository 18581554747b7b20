#pragma once
// How the scanner finds its next structural byte. The scanner is written once over a search
// policy so that the tests, the document fuzz target and the native benchmark can run it over
// `ByteLoopSearch`, which looks at every byte in turn, and hold the shipped `VectorSearch` (the
// byte searches of util/byte_search.h, under the names the scanner calls) against it.
//
// A policy gives find and find_far (two or three needles; find_far for a needle expected some
// way off, same result) and find_counting_lines (one or two needles), with the contracts of
// util/byte_search.h.

#include "util/byte_search.h"

namespace msgscan {

struct VectorSearch {
  template <class... Needles>
  static const char* find(const char* start, const char* end, Needles... needles) noexcept {
    return find_first_of(start, end, needles...);
  }
  template <class... Needles>
  static const char* find_far(const char* start, const char* end, Needles... needles) noexcept {
    return find_first_of_far(start, end, needles...);
  }
  template <class... Needles>
  static CountedHit find_counting_lines(const char* start, const char* end,
                                        Needles... needles) noexcept {
    return find_first_of_counting_lines(start, end, needles...);
  }
};

struct ByteLoopSearch {
  template <class... Needles>
  static const char* find(const char* start, const char* end, Needles... needles) noexcept {
    for (; start != end; ++start) {
      if (((*start == needles) || ...)) return start;
    }
    return nullptr;
  }
  template <class... Needles>
  static const char* find_far(const char* start, const char* end, Needles... needles) noexcept {
    return find(start, end, needles...);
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
};

}  // namespace msgscan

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
};

}  // namespace msgscan

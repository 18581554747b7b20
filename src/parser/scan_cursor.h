#pragma once
// The scanner's state over one catalogue text, and the moves that recognition makes on it. Every
// line feed the scanner counts is counted here (count_lines), whichever move passes it.
//
// Invariants while `failed` is clear: begin <= line_start <= at <= end; line - 1 line feeds have
// been counted; line_start is begin before the first and just past the last one counted
// otherwise. at, line and line_start never decrease; `failed` is never cleared. Once failed,
// at <= end still holds but line_start may lie beyond at (a failed search counts the line feeds
// to the end of the text and leaves at where it was).
//
// Only the line feed ends a line; a column is the distance from line_start, plus 1. The cursor
// borrows the text, which must outlive it. The moves are small and inline, so that a caller that
// works on a local copy of the cursor keeps its fields in registers across the searches.

#include <cassert>
#include <cstdint>
#include <string_view>

#include "parser/search_policy.h"

namespace msgscan {

template <class Search>
struct BasicScanCursor {
  const char* begin;  // the text
  const char* end;
  const char* at;  // the position: the next byte to look at
  std::uint64_t line = 1;
  const char* line_start;
  bool failed = false;

  explicit BasicScanCursor(std::string_view whole) noexcept
      : begin(whole.data()), end(whole.data() + whole.size()), at(begin), line_start(begin) {}

  // Moves just past the next `byte` (never the line feed) at or after `at` and returns where it
  // stands. Not found: every line feed to the end counted, `at` unchanged, failed set, null.
  [[gnu::always_inline]] const char* skip_past(char byte) noexcept {
    const char* hit = seek(byte);
    if (hit == nullptr) {
      failed = true;
      return nullptr;
    }
    at = hit + 1;
    return hit;
  }

  // Moves just past the next quote and returns where it stands, unless a closing brace comes
  // first (then `at` goes to the end, failed, null). A backslash gives the quote no special
  // meaning here. No quote left: as skip_past.
  [[gnu::always_inline]] const char* next_quote() noexcept {
    const char* hit = seek('"', '}');
    if (hit == nullptr) {
      failed = true;
      return nullptr;
    }
    if (*hit == '}') {
      at = end;
      failed = true;
      return nullptr;
    }
    at = hit + 1;
    return hit;
  }

  // Moves just past the next comma, or to the end at a closing brace, whichever comes first, and
  // returns where it stands. Neither left: as skip_past.
  [[gnu::always_inline]] const char* next_separator() noexcept {
    const char* hit = seek(',', '}');
    if (hit == nullptr) {
      failed = true;
      return nullptr;
    }
    at = *hit == ',' ? hit + 1 : end;
    return hit;
  }

  // The first byte at or after `at` that is one of the needles (one or two, never the line feed),
  // counting every line feed passed on the way and committing the count once. `at` is not moved.
  // Null when no needle is left in the text.
  template <class... Needles>
  [[gnu::always_inline]] const char* seek(Needles... needles) noexcept {
    assert(at <= end);
    const CountedHit found = Search::find_counting_lines(at, end, needles...);
    count_lines(found.line_feeds, found.last_line_feed);
    return found.hit;
  }

  // `count` line feeds passed, the last of them at `last` (unused when count is 0).
  [[gnu::always_inline]] void count_lines(std::uint64_t count, const char* last) noexcept {
    if (count == 0) return;
    line += count;
    line_start = last + 1;
  }

  std::uint64_t index_of(const char* p) const noexcept {
    return static_cast<std::uint64_t>(p - begin);
  }
};

using ScanCursor = BasicScanCursor<VectorSearch>;

}  // namespace msgscan

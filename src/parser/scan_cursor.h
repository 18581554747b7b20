#pragma once
// The scanner's state over one catalogue text, and its two movements.
//
// Invariants while `failed` is clear: line_start <= position <= length; line - 1 line feeds have
// been counted; line_start is 0 before the first and just past the last one counted otherwise.
// position, line and line_start never decrease; `failed` is never cleared. Once failed,
// position <= length still holds but line_start may lie beyond position (a failed search counts
// the line feeds to the end of the text and leaves position where it began).
//
// Only the line feed ends a line; a column is the byte index minus line_start, plus 1. The cursor
// borrows the text, which must outlive it.

#include <cassert>
#include <cstdint>
#include <string_view>

#include "parser/search_policy.h"

namespace msgscan {

struct QuoteSearch {
  bool found = false;
  std::uint64_t index = 0;  // just past the quote; meaningful only when found
};

template <class Search>
struct BasicScanCursor {
  const char* text;
  std::uint64_t length;
  std::uint64_t position = 0;
  std::uint64_t line = 1;
  std::uint64_t line_start = 0;
  bool failed = false;

  explicit BasicScanCursor(std::string_view whole) noexcept
      : text(whole.data()), length(whole.size()) {}

  // Moves just past the next `byte` (never the line feed) at or after position. Not found:
  // every line feed to the end counted, position unchanged, failed set, false.
  bool skip_past(char byte) noexcept {
    const char* hit = seek(byte);
    if (hit == nullptr) {
      failed = true;
      return false;
    }
    position = index_of(hit) + 1;
    return true;
  }

  // Moves just past the next quote, unless a closing brace comes first (then position goes to
  // the end). A backslash gives the quote no special meaning here.
  QuoteSearch next_quote() noexcept {
    const char* hit = seek('"', '}');
    if (hit == nullptr) {
      failed = true;
      return {};
    }
    if (*hit == '}') {
      position = length;
      failed = true;
      return {};
    }
    position = index_of(hit) + 1;
    return {true, position};
  }

  // The first byte at or after position that is one of the needles (one or two, never the line
  // feed), counting every line feed passed on the way and committing the count once. Position is
  // not moved. Null when no needle is left in the text.
  template <class... Needles>
  const char* seek(Needles... needles) noexcept {
    assert(position <= length);
    const CountedHit found =
        Search::find_counting_lines(text + position, text + length, needles...);
    if (found.line_feeds != 0) {
      line += found.line_feeds;
      line_start = index_of(found.last_line_feed) + 1;
    }
    return found.hit;
  }

  std::uint64_t index_of(const char* p) const noexcept {
    return static_cast<std::uint64_t>(p - text);
  }
};

using ScanCursor = BasicScanCursor<VectorSearch>;

}  // namespace msgscan

#pragma once
// First occurrence of any of two or three needle bytes in [start, end).
//
// Contract: returns the location of the first byte in the range that equals a needle, or nullptr
// when none does. Never reads a byte outside [start, end); callers' buffers carry no padding.
// start <= end; an empty range finds nothing.
//
// The public functions look at the first bytes inline and hand the rest to the widest back end
// the CPU has, chosen once. The back ends are exposed so that tests can hold each one against a
// plain loop.

#include <atomic>
#include <cstddef>

namespace msgscan {

// Where a search that counts the line feeds on its way stopped.
struct CountedHit {
  const char* hit = nullptr;             // the first needle; null when there is none
  std::size_t line_feeds = 0;            // line feeds before hit, or in the whole range
  const char* last_line_feed = nullptr;  // the last of those; null when there are none
};

namespace byte_search {

using Find2 = const char* (*)(const char* start, const char* end, char a, char b) noexcept;
using Find3 = const char* (*)(const char* start, const char* end, char a, char b, char c) noexcept;

// One back end: its name and its two searches, with the contract above.
struct Backend {
  const char* name;
  Find2 find2;
  Find3 find3;
};

// Every back end that this build has and this CPU can run, the portable one first.
// The span lives as long as the process.
struct BackendList {
  const Backend* begin;
  const Backend* end;
};
BackendList available_backends() noexcept;

namespace detail {

// The chosen back end's searches. Each starts at a stub that detects the CPU, stores the choice
// here and searches; relaxed order suffices because every thread stores the same choice.
extern std::atomic<Find2> chosen_find2;
extern std::atomic<Find3> chosen_find3;

template <class... Needles>
[[gnu::always_inline]] inline bool is_needle(char byte, Needles... needles) noexcept {
  return ((byte == needles) || ...);
}

// Most searches of a catalogue stop at once (the line feed after a comma, the comma after a
// value) or after a few spaces (indentation, the space after a colon). Those bytes are looked at
// one by one: the processor learns these branches and runs on into the next search, where it
// would wait for the answer of a vector compare. Only then is the back end called, out of line:
// inlining its vector code here made the scanner around it slower. A longer run of spaces than
// this is left to the vectors.
inline constexpr std::size_t space_run_limit = 16;

template <class Find, class... Needles>
[[gnu::always_inline]] inline const char* find_first_of(const std::atomic<Find>& chosen,
                                                        const char* start, const char* end,
                                                        Needles... needles) noexcept {
  if (start == end) return nullptr;
  if (is_needle(*start, needles...)) return start;
  // The first byte is no needle: if it is a space, no needle is.
  const char* const limit =
      static_cast<std::size_t>(end - start) > space_run_limit ? start + space_run_limit : end;
  while (start != limit && *start == ' ') ++start;
  if (start != end && is_needle(*start, needles...)) return start;
  return chosen.load(std::memory_order_relaxed)(start, end, needles...);
}

// The search of find_first_of_counting_lines over a back end's `find` (see there).
template <class Find, class... Needles>
[[gnu::always_inline]] inline CountedHit find_counting_lines(Find find, const char* start,
                                                             const char* end,
                                                             Needles... needles) noexcept {
  CountedHit result;
  for (;;) {
    const char* const limit =
        static_cast<std::size_t>(end - start) > space_run_limit ? start + space_run_limit : end;
    for (; start != limit; ++start) {
      const char byte = *start;
      if (is_needle(byte, needles...)) {
        result.hit = start;
        return result;
      }
      if (byte == '\n') {
        ++result.line_feeds;
        result.last_line_feed = start;
      } else if (byte != ' ' && byte != '\r') {
        break;
      }
    }
    const char* hit = find(start, end, '\n', needles...);
    if (hit == nullptr || *hit != '\n') {
      result.hit = hit;
      return result;
    }
    ++result.line_feeds;
    result.last_line_feed = hit;
    start = hit + 1;
  }
}

}  // namespace detail

}  // namespace byte_search

inline const char* find_first_of(const char* start, const char* end, char a, char b) noexcept {
  return byte_search::detail::find_first_of(byte_search::detail::chosen_find2, start, end, a, b);
}
inline const char* find_first_of(const char* start, const char* end, char a, char b,
                                 char c) noexcept {
  return byte_search::detail::find_first_of(byte_search::detail::chosen_find3, start, end, a, b, c);
}

// The first byte in [start, end) equal to one of one or two needles (never the line feed), with
// the line feeds before it, so that a hop over a line end and its indentation is one search. The
// first bytes, while they are line feeds, spaces or carriage returns, are looked at one by one
// (the short path above, taken over line ends); from any other byte, or after a longer run, the
// back end searches for the needles and the line feed together, and each line feed it meets is
// counted and passed. Same reading contract as find_first_of.
template <class... Needles>
[[gnu::always_inline]] inline CountedHit find_first_of_counting_lines(const char* start,
                                                                      const char* end,
                                                                      Needles... needles) noexcept {
  static_assert(sizeof...(Needles) == 1 || sizeof...(Needles) == 2);
  const auto find = [](const char* from, const char* to, auto... bytes) noexcept {
    if constexpr (sizeof...(bytes) == 2) {
      return byte_search::detail::chosen_find2.load(std::memory_order_relaxed)(from, to, bytes...);
    } else {
      return byte_search::detail::chosen_find3.load(std::memory_order_relaxed)(from, to, bytes...);
    }
  };
  return byte_search::detail::find_counting_lines(find, start, end, needles...);
}

// The same search for a needle that is expected some way off (the end of a key or a value): the
// first bytes are not looked at inline, since they would nearly always be looked at in vain.
inline const char* find_first_of_far(const char* start, const char* end, char a, char b) noexcept {
  return byte_search::detail::chosen_find2.load(std::memory_order_relaxed)(start, end, a, b);
}
inline const char* find_first_of_far(const char* start, const char* end, char a, char b,
                                     char c) noexcept {
  return byte_search::detail::chosen_find3.load(std::memory_order_relaxed)(start, end, a, b, c);
}

}  // namespace msgscan

#pragma once
// The byte search, written once over a vector type V (util/vector.h).
//
// To find the first of K needle bytes, each needle is splatted into every lane of a vector. A
// chunk of V::size bytes is compared with each splat, the K results are ORed, and the movemask of
// the OR marks the lanes that hold a needle; its lowest mark is the offset of the first one. The
// search only ever asks whether there is a mark and where the lowest is, which is also all that a
// word-at-a-time type can answer exactly.
//
// Searches in a catalogue are short, their lengths vary from one to the next, and each starts
// where the one before it ended. Two things cost most: a branch on "found yet?" that the
// processor guesses wrong, and a long chain of vector work that the next search must wait for.
// Vectors are therefore tested a window of four at a time under one branch (64 bytes with SSE2,
// 128 with AVX2), which nearly always finds the needle; its offset comes from the joined masks.
//
// The caller's buffer has no padding, so no load may reach outside [start, end), not even by a
// byte within the same page. The range is covered thus:
//   1. Shorter than one vector: the next narrower type takes it (AVX2 -> SSE2 -> 64-bit word),
//      and below the narrowest a byte loop.
//   2. Shorter than a window: one vector after another, then one unaligned load that ends at
//      end. That last load overlaps bytes already known to hold no needle, so its lowest mark is
//      still the first.
//   3. Otherwise: the first window, unaligned, at start; then windows of aligned loads from the
//      last vector boundary inside it; then single aligned vectors; then the same overlapping
//      last load as in step 2.
// The public entry (byte_search.h) looks at the first bytes one by one before it calls here.
//
// Everything here is always inlined into the back end's own functions. That is what lets one text
// serve AVX2 too: the AVX2 entry points are compiled for AVX2, and so is all of this once inlined
// there. A vector passed by value between functions compiled for different targets would travel
// in registers on one side and in memory on the other.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "util/vector.h"

namespace msgscan::byte_search {

// The needles splatted once for a whole search.
template <class V, std::size_t count>
class Needles {
 public:
  template <class... Bytes>
  [[gnu::always_inline]] explicit Needles(Bytes... bytes) noexcept : splats_{V::splat(bytes)...} {}

  // The lanes of chunk that equal any needle.
  [[gnu::always_inline]] V match(const V& chunk) const noexcept {
    return match(chunk, std::make_index_sequence<count>{});
  }

 private:
  template <std::size_t... i>
  [[gnu::always_inline]] V match(const V& chunk, std::index_sequence<i...>) const noexcept {
    return (V::eq(chunk, splats_[i]) | ...);
  }

  std::array<V, count> splats_;
};

// Vectors tested together under one branch.
inline constexpr std::size_t window = 4;

// The first needle in the V::size bytes at p, or null. Precondition: they lie inside the range.
template <class V, std::size_t count>
[[gnu::always_inline]] inline const char* find_in_vector(const Needles<V, count>& needles,
                                                         const char* p) noexcept {
  const auto hit = needles.match(V::load(p)).movemask();
  return hit.any() ? p + hit.first() : nullptr;
}

template <class V>
[[gnu::always_inline]] inline std::uint64_t mask_word(const V& hit) noexcept {
  return static_cast<std::uint64_t>(hit.movemask().bits);
}

// The offset of the first marked lane in a window. Masks that fit one 64-bit word are joined;
// wider ones are split in two halves by a branch, which measured faster than a select: the
// processor guesses the early half and runs on, where a select keeps the next search waiting.
// Precondition: a lane is marked.
template <class V>
[[gnu::always_inline]] inline std::size_t first_in_window(
    const std::array<V, window>& hits) noexcept {
  using Mask = decltype(hits[0].movemask());
  constexpr std::size_t lane_bits = Mask::bits_per_lane;
  constexpr std::size_t mask_bits = V::size * lane_bits;
  if constexpr (mask_bits * window <= 64) {
    std::uint64_t all = 0;
    for (std::size_t i = 0; i < window; ++i) all |= mask_word(hits[i]) << (i * mask_bits);
    return static_cast<std::size_t>(std::countr_zero(all)) / lane_bits;
  } else if constexpr (mask_bits * 2 <= 64) {
    static_assert(window == 4);
    const std::uint64_t low = mask_word(hits[0]) | mask_word(hits[1]) << mask_bits;
    const std::uint64_t high = mask_word(hits[2]) | mask_word(hits[3]) << mask_bits;
    return low != 0 ? static_cast<std::size_t>(std::countr_zero(low)) / lane_bits
                    : 2 * V::size + static_cast<std::size_t>(std::countr_zero(high)) / lane_bits;
  } else {
    std::size_t i = 0;
    while (!hits[i].movemask().any()) ++i;
    return i * V::size + hits[i].movemask().first();
  }
}

// The first needle in the window of vectors at p, or null. Precondition: the window lies inside
// the range.
template <class V, std::size_t count>
[[gnu::always_inline]] inline const char* find_in_window(const Needles<V, count>& needles,
                                                         const char* p) noexcept {
  constexpr std::size_t size = V::size;
  static_assert(window == 4);
  const std::array<V, window> hits{needles.match(V::load(p)), needles.match(V::load(p + size)),
                                   needles.match(V::load(p + 2 * size)),
                                   needles.match(V::load(p + 3 * size))};
  if (!(hits[0] | hits[1] | hits[2] | hits[3]).movemask().any()) return nullptr;
  return p + first_in_window(hits);
}

template <class... Bytes>
[[gnu::always_inline]] inline const char* find_each(const char* start, const char* end,
                                                    Bytes... bytes) noexcept {
  for (; start != end; ++start) {
    if (((*start == bytes) || ...)) return start;
  }
  return nullptr;
}

// The first byte in [start, end) equal to one of `bytes`, or null. Precondition: start <= end.
template <class V, class... Bytes>
[[gnu::always_inline]] inline const char* find_first(const char* start, const char* end,
                                                     Bytes... bytes) noexcept {
  constexpr std::size_t size = V::size;
  constexpr std::size_t window_size = window * size;
  const auto left = [&end](const char* at) { return static_cast<std::size_t>(end - at); };
  const std::size_t length = left(start);
  if (length < size) {
    if constexpr (std::is_void_v<typename V::Narrower>) {
      return find_each(start, end, bytes...);
    } else {
      return find_first<typename V::Narrower>(start, end, bytes...);
    }
  }
  const Needles<V, sizeof...(Bytes)> needles(bytes...);
  if (length < window_size) {
    for (const char* at = start; left(at) > size; at += size) {
      if (const char* hit = find_in_vector(needles, at)) return hit;
    }
    // Safe: length >= size.
    return find_in_vector(needles, end - size);
  }
  // Safe: length >= window_size.
  if (const char* hit = find_in_window(needles, start)) return hit;

  // The last vector boundary within the first window: everything before it has been read.
  const char* at = start + window_size - reinterpret_cast<std::uintptr_t>(start) % size;
  for (; left(at) >= window_size; at += window_size) {
    if (const char* hit = find_in_window(needles, at)) return hit;
  }
  for (; left(at) >= size; at += size) {
    if (const char* hit = find_in_vector(needles, at)) return hit;
  }
  // Safe: end - size >= start, and [end - size, at) is known to hold no needle.
  return at == end ? nullptr : find_in_vector(needles, end - size);
}

// A back end's two entry points over V, the kernel inlined into each. AVX2 writes its own: the
// target attribute that its code needs cannot be given to one instantiation of a template.
template <class V>
const char* find2_over(const char* start, const char* end, char a, char b) noexcept {
  return find_first<V>(start, end, a, b);
}
template <class V>
const char* find3_over(const char* start, const char* end, char a, char b, char c) noexcept {
  return find_first<V>(start, end, a, b, c);
}

}  // namespace msgscan::byte_search

#pragma once
// The block classifier (json/block_classifier.h), written once over a sixteen- or
// thirty-two-lane byte vector V (util/vector.h: eq, |, bitmask) and a prefix XOR P, a struct
// whose static `of(x)` sets bit i of its result to the XOR of bits 0 to i of x.
//
// The byte masks are comparisons, 64 / V::size vectors a block; the brackets are found two at a
// time: OR-ing 0x20 into a byte turns `[` and `]` into `{` and `}`, and no other byte into
// either. The escaped bytes follow from the backslash runs by one addition (a run that starts
// on an odd bit carries into the bit past its end when added to the run's starts, exactly as
// the plain loop's parity would), and the in-string mask from the quotes left unescaped by the
// prefix XOR, both carried to the next block.
//
// Everything here is always inlined into the back end's own functions, for the same reason as
// the byte search's kernel: the entry points of AVX2 and of carry-less multiplication are
// compiled for those instruction sets, and so is this once inlined there.

#include <cstddef>
#include <cstdint>

#include "json/block_classifier.h"
#include "util/vector.h"

namespace msgscan::block_classifier {

// The prefix XOR where no multiplication does it: six shifts, each doubling the run it folds.
struct ShiftXorLadder {
  [[gnu::always_inline]] static std::uint64_t of(std::uint64_t x) noexcept {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
  }
};

template <class V>
[[gnu::always_inline]] inline std::uint64_t bits_of(const V& marks, std::size_t chunk) noexcept {
  return static_cast<std::uint64_t>(marks.bitmask()) << (chunk * V::size);
}

// The bytes escaped by the backslash runs of a block, given the carry in and out.
[[gnu::always_inline]] inline std::uint64_t escaped_bytes(std::uint64_t backslashes,
                                                          std::uint64_t& escapes_next) noexcept {
  constexpr std::uint64_t even_bits = 0x5555555555555555u;
  const std::uint64_t carried = escapes_next;
  // A backslash escaped by the block before starts no run.
  backslashes &= ~carried;
  const std::uint64_t follows_backslash = backslashes << 1 | carried;
  // The starts of runs on odd bits; adding the runs to them carries past the runs' ends.
  const std::uint64_t odd_starts = backslashes & ~even_bits & ~follows_backslash;
  std::uint64_t from_even_starts = 0;
  escapes_next = __builtin_add_overflow(odd_starts, backslashes, &from_even_starts) ? 1 : 0;
  // Past each run, the bit after it: an odd-length run leaves it on the other parity than its
  // start. Among the bytes right after a backslash, those are escaped.
  const std::uint64_t inverted = from_even_starts << 1;
  return (even_bits ^ inverted) & follows_backslash;
}

template <class V, class P>
[[gnu::always_inline]] inline BlockMasks classify_block(const char* block,
                                                        BlockCarry& carry) noexcept {
  static_assert(block_size % V::size == 0);
  const V quote = V::splat('"');
  const V backslash = V::splat('\\');
  const V open = V::splat('{');
  const V close = V::splat('}');
  const V colon = V::splat(':');
  const V comma = V::splat(',');
  const V lower = V::splat(0x20);
  const V space = V::splat(' ');
  const V tab = V::splat('\t');
  const V line_feed = V::splat('\n');
  const V carriage_return = V::splat('\r');
  BlockMasks m;
  for (std::size_t chunk = 0; chunk < block_size / V::size; ++chunk) {
    const V bytes = V::load(block + chunk * V::size);
    const V lowered = bytes | lower;
    const V feeds = V::eq(bytes, line_feed);
    const V spaces = V::eq(bytes, space);
    m.quotes |= bits_of(V::eq(bytes, quote), chunk);
    m.backslashes |= bits_of(V::eq(bytes, backslash), chunk);
    m.structurals |= bits_of(
        V::eq(lowered, open) | V::eq(lowered, close) | V::eq(bytes, colon) | V::eq(bytes, comma),
        chunk);
    m.white_space |=
        bits_of(spaces | V::eq(bytes, tab) | feeds | V::eq(bytes, carriage_return), chunk);
    m.line_feeds |= bits_of(feeds, chunk);
    m.spaces |= bits_of(spaces, chunk);
  }
  m.escaped = escaped_bytes(m.backslashes, carry.escapes_next);
  m.in_string = P::of(m.quotes & ~m.escaped) ^ carry.in_string;
  carry.in_string = static_cast<std::uint64_t>(static_cast<std::int64_t>(m.in_string) >> 63);
  return m;
}

template <class V, class P>
[[gnu::always_inline]] inline void classify_over(const char* blocks, std::size_t count,
                                                 BlockMasks* out, BlockCarry& carry) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = classify_block<V, P>(blocks + i * block_size, carry);
  }
}

// A back end's entry point over V and P, the kernel inlined into it. Those compiled for another
// instruction set write their own.
template <class V, class P>
void classify_blocks_over(const char* blocks, std::size_t count, BlockMasks* out,
                          BlockCarry& carry) noexcept {
  classify_over<V, P>(blocks, count, out, carry);
}

}  // namespace msgscan::block_classifier

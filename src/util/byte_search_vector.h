#pragma once
// The vector types that the byte search is written over (see byte_search_kernel.h).
//
// Each type V holds V::size byte lanes and offers: splat(byte), load(p) (unaligned; reads exactly
// [p, p + size)), eq(x, y) (lanes where x and y are equal), x | y, and x.movemask(), a LaneMask
// telling whether any lane is marked and which is the lowest. V::Narrower names the next smaller
// type, used for inputs shorter than V::size, or void when only a byte loop remains below it.
//
// Lanes are compared as raw bytes: no type here ever widens a lane to a signed integer.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace msgscan::byte_search {

// The marked lanes of a comparison: lane i owns bits [i * bits_per_lane, (i + 1) * bits_per_lane)
// and a marked lane sets at least one of them.
template <class Bits, int lane_bits>
struct LaneMask {
  static constexpr int bits_per_lane = lane_bits;
  Bits bits;

  bool any() const noexcept { return bits != 0; }
  // Precondition: any().
  std::size_t first() const noexcept {
    return static_cast<std::size_t>(std::countr_zero(bits) / bits_per_lane);
  }
};

// Eight lanes in a 64-bit integer, for processors without a vector unit we know. eq marks the
// high bit of each equal lane; a borrow may also mark a lane just above an equal one, never one
// below the lowest equal lane. So only any() and the lowest mark of an OR of eq results are exact,
// and those are all the search ever asks of them.
struct Swar64 {
  static constexpr std::size_t size = 8;
  using Narrower = void;
  static constexpr std::uint64_t low_bits = 0x0101010101010101u;
  static constexpr std::uint64_t high_bits = 0x8080808080808080u;

  std::uint64_t word;

  static Swar64 splat(char byte) noexcept { return {low_bits * static_cast<unsigned char>(byte)}; }
  static Swar64 load(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, size);
    // Lane order must follow addresses upwards so that borrows run towards later bytes.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return {word};
  }
  static Swar64 eq(Swar64 x, Swar64 y) noexcept {
    const std::uint64_t zero_where_equal = x.word ^ y.word;
    return {(zero_where_equal - low_bits) & ~zero_where_equal & high_bits};
  }
  friend Swar64 operator|(Swar64 x, Swar64 y) noexcept { return {x.word | y.word}; }
  LaneMask<std::uint64_t, 8> movemask() const noexcept { return {word}; }
};

#if defined(__x86_64__)

// SSE2, part of every x86-64 processor.
struct Sse2 {
  static constexpr std::size_t size = 16;
  using Narrower = Swar64;

  __m128i lanes;

  static Sse2 splat(char byte) noexcept { return {_mm_set1_epi8(byte)}; }
  static Sse2 load(const char* p) noexcept {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  static Sse2 eq(Sse2 x, Sse2 y) noexcept { return {_mm_cmpeq_epi8(x.lanes, y.lanes)}; }
  friend Sse2 operator|(Sse2 x, Sse2 y) noexcept { return {_mm_or_si128(x.lanes, y.lanes)}; }
  LaneMask<std::uint32_t, 1> movemask() const noexcept {
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(lanes))};
  }
};

// AVX2, compiled for these functions only. Callers must have checked the processor first
// (byte_search.cpp does, once) and must themselves be compiled for AVX2, with everything
// between them and these operations inlined (see byte_search_kernel.h).
struct Avx2 {
  static constexpr std::size_t size = 32;
  using Narrower = Sse2;

  __m256i lanes;

  [[gnu::target("avx2")]] static Avx2 splat(char byte) noexcept { return {_mm256_set1_epi8(byte)}; }
  [[gnu::target("avx2")]] static Avx2 load(const char* p) noexcept {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
  }
  [[gnu::target("avx2")]] static Avx2 eq(Avx2 x, Avx2 y) noexcept {
    return {_mm256_cmpeq_epi8(x.lanes, y.lanes)};
  }
  [[gnu::target("avx2")]] friend Avx2 operator|(Avx2 x, Avx2 y) noexcept {
    return {_mm256_or_si256(x.lanes, y.lanes)};
  }
  [[gnu::target("avx2")]] LaneMask<std::uint32_t, 1> movemask() const noexcept {
    return {static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes))};
  }
};

using Baseline = Sse2;

#elif defined(__aarch64__)

// NEON, part of every arm64 processor. It has no movemask: narrowing each 16-bit pair of lanes
// by 4 bits leaves 4 bits per byte lane in one 64-bit word.
struct Neon {
  static constexpr std::size_t size = 16;
  using Narrower = Swar64;

  uint8x16_t lanes;

  static Neon splat(char byte) noexcept { return {vdupq_n_u8(static_cast<std::uint8_t>(byte))}; }
  static Neon load(const char* p) noexcept {
    return {vld1q_u8(reinterpret_cast<const std::uint8_t*>(p))};
  }
  static Neon eq(Neon x, Neon y) noexcept { return {vceqq_u8(x.lanes, y.lanes)}; }
  friend Neon operator|(Neon x, Neon y) noexcept { return {vorrq_u8(x.lanes, y.lanes)}; }
  LaneMask<std::uint64_t, 4> movemask() const noexcept {
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(lanes), 4);
    return {vget_lane_u64(vreinterpret_u64_u8(nibbles), 0)};
  }
};

using Baseline = Neon;

#else

using Baseline = Swar64;

#endif

}  // namespace msgscan::byte_search

#pragma once
// The vector types of x86-64 (contract: util/vector.h): SSE2, part of every such processor, and
// AVX2 for the byte search.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "util/vector_portable.h"

namespace msgscan::simd {

struct Sse2Units;

struct Sse2 {
  static constexpr std::size_t size = 16;
  using Narrower = Swar64;
  using Units = Sse2Units;

  __m128i lanes;

  static Sse2 splat(char byte) noexcept { return {_mm_set1_epi8(byte)}; }
  static Sse2 load(const char* p) noexcept {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  void store(char* p) const noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), lanes); }
  void store_low_half(char* p) const noexcept {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), lanes);
  }

  static Sse2 eq(Sse2 x, Sse2 y) noexcept { return {_mm_cmpeq_epi8(x.lanes, y.lanes)}; }
  static Sse2 greater_signed(Sse2 x, Sse2 y) noexcept { return {_mm_cmpgt_epi8(x.lanes, y.lanes)}; }
  static Sse2 min(Sse2 x, Sse2 y) noexcept { return {_mm_min_epu8(x.lanes, y.lanes)}; }
  friend Sse2 operator|(Sse2 x, Sse2 y) noexcept { return {_mm_or_si128(x.lanes, y.lanes)}; }
  friend Sse2 operator&(Sse2 x, Sse2 y) noexcept { return {_mm_and_si128(x.lanes, y.lanes)}; }
  friend Sse2 operator-(Sse2 x, Sse2 y) noexcept { return {_mm_sub_epi8(x.lanes, y.lanes)}; }

  std::uint32_t sum() const noexcept {
    // Two sums of eight lanes each, one in each 64-bit half.
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
  bool any_high_bit() const noexcept { return _mm_movemask_epi8(lanes) != 0; }
  std::uint32_t bitmask() const noexcept {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(lanes));
  }
  LaneMask<std::uint32_t, 1> movemask() const noexcept { return {bitmask()}; }

  inline Sse2Units widen_low() const noexcept;
  inline Sse2Units widen_high() const noexcept;
};

struct Sse2Units {
  static constexpr std::size_t size = 8;
  using Bytes = Sse2;

  __m128i lanes;

  static Sse2Units splat(std::uint16_t value) noexcept {
    return {_mm_set1_epi16(static_cast<short>(value))};
  }
  static Sse2Units load(const char16_t* p) noexcept {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  void store(char16_t* p) const noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), lanes); }

  static Sse2Units eq(Sse2Units x, Sse2Units y) noexcept {
    return {_mm_cmpeq_epi16(x.lanes, y.lanes)};
  }
  // SSE2 has no unsigned 16-bit min: x minus what x exceeds y by (saturating at 0) is min(x, y).
  static Sse2Units min(Sse2Units x, Sse2Units y) noexcept {
    return {_mm_sub_epi16(x.lanes, _mm_subs_epu16(x.lanes, y.lanes))};
  }
  friend Sse2Units operator|(Sse2Units x, Sse2Units y) noexcept {
    return {_mm_or_si128(x.lanes, y.lanes)};
  }
  friend Sse2Units operator&(Sse2Units x, Sse2Units y) noexcept {
    return {_mm_and_si128(x.lanes, y.lanes)};
  }
  bool nonzero() const noexcept {
    return _mm_movemask_epi8(_mm_cmpeq_epi16(lanes, _mm_setzero_si128())) != 0xFFFF;
  }

  // The pack saturates as signed: exact for lanes of at most 0xFF (unsigned saturation) and for
  // comparison results (signed saturation keeps -1).
  static Sse2 narrow(Sse2Units low, Sse2Units high) noexcept {
    return {_mm_packus_epi16(low.lanes, high.lanes)};
  }
  static Sse2 narrow_marks(Sse2Units low, Sse2Units high) noexcept {
    return {_mm_packs_epi16(low.lanes, high.lanes)};
  }
};

inline Sse2Units Sse2::widen_low() const noexcept {
  return {_mm_unpacklo_epi8(lanes, _mm_setzero_si128())};
}
inline Sse2Units Sse2::widen_high() const noexcept {
  return {_mm_unpackhi_epi8(lanes, _mm_setzero_si128())};
}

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
  // Bit i set for marked lane i (lanes all ones or zero), as the sixteen-lane types offer it.
  [[gnu::target("avx2")]] std::uint32_t bitmask() const noexcept {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
  }
};

}  // namespace msgscan::simd

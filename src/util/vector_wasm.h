#pragma once
// The vector types of WebAssembly (contract: util/vector.h): SIMD128, which every engine that
// runs the package's WebAssembly build has (Node.js 16.4 and later, the current browsers).

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

#include "util/vector_portable.h"

namespace msgscan::simd {

struct Simd128Units;

struct Simd128 {
  static constexpr std::size_t size = 16;
  using Narrower = Swar64;
  using Units = Simd128Units;

  v128_t lanes;

  static Simd128 splat(char byte) noexcept { return {wasm_i8x16_splat(byte)}; }
  static Simd128 load(const char* p) noexcept { return {wasm_v128_load(p)}; }
  void store(char* p) const noexcept { wasm_v128_store(p, lanes); }
  void store_low_half(char* p) const noexcept { wasm_v128_store64_lane(p, lanes, 0); }

  static Simd128 eq(Simd128 x, Simd128 y) noexcept { return {wasm_i8x16_eq(x.lanes, y.lanes)}; }
  static Simd128 greater_signed(Simd128 x, Simd128 y) noexcept {
    return {wasm_i8x16_gt(x.lanes, y.lanes)};
  }
  static Simd128 min(Simd128 x, Simd128 y) noexcept { return {wasm_u8x16_min(x.lanes, y.lanes)}; }
  friend Simd128 operator|(Simd128 x, Simd128 y) noexcept {
    return {wasm_v128_or(x.lanes, y.lanes)};
  }
  friend Simd128 operator&(Simd128 x, Simd128 y) noexcept {
    return {wasm_v128_and(x.lanes, y.lanes)};
  }
  friend Simd128 operator-(Simd128 x, Simd128 y) noexcept {
    return {wasm_i8x16_sub(x.lanes, y.lanes)};
  }

  // Pairs of lanes added twice over leave four 32-bit sums.
  std::uint32_t sum() const noexcept {
    const v128_t sums = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(lanes));
    return wasm_u32x4_extract_lane(sums, 0) + wasm_u32x4_extract_lane(sums, 1) +
           wasm_u32x4_extract_lane(sums, 2) + wasm_u32x4_extract_lane(sums, 3);
  }
  bool any_high_bit() const noexcept { return wasm_i8x16_bitmask(lanes) != 0; }
  std::uint32_t bitmask() const noexcept {
    return static_cast<std::uint32_t>(wasm_i8x16_bitmask(lanes));
  }
  LaneMask<std::uint32_t, 1> movemask() const noexcept { return {bitmask()}; }

  inline Simd128Units widen_low() const noexcept;
  inline Simd128Units widen_high() const noexcept;
};

struct Simd128Units {
  static constexpr std::size_t size = 8;
  using Bytes = Simd128;

  v128_t lanes;

  static Simd128Units splat(std::uint16_t value) noexcept { return {wasm_u16x8_splat(value)}; }
  static Simd128Units load(const char16_t* p) noexcept { return {wasm_v128_load(p)}; }
  void store(char16_t* p) const noexcept { wasm_v128_store(p, lanes); }

  static Simd128Units eq(Simd128Units x, Simd128Units y) noexcept {
    return {wasm_i16x8_eq(x.lanes, y.lanes)};
  }
  static Simd128Units min(Simd128Units x, Simd128Units y) noexcept {
    return {wasm_u16x8_min(x.lanes, y.lanes)};
  }
  friend Simd128Units operator|(Simd128Units x, Simd128Units y) noexcept {
    return {wasm_v128_or(x.lanes, y.lanes)};
  }
  friend Simd128Units operator&(Simd128Units x, Simd128Units y) noexcept {
    return {wasm_v128_and(x.lanes, y.lanes)};
  }
  bool nonzero() const noexcept { return wasm_v128_any_true(lanes); }

  // The narrowing reads lanes as signed and saturates: unsigned saturation is exact for lanes of
  // at most 0xFF, signed saturation keeps a comparison's -1.
  static Simd128 narrow(Simd128Units low, Simd128Units high) noexcept {
    return {wasm_u8x16_narrow_i16x8(low.lanes, high.lanes)};
  }
  static Simd128 narrow_marks(Simd128Units low, Simd128Units high) noexcept {
    return {wasm_i8x16_narrow_i16x8(low.lanes, high.lanes)};
  }
};

inline Simd128Units Simd128::widen_low() const noexcept {
  return {wasm_u16x8_extend_low_u8x16(lanes)};
}
inline Simd128Units Simd128::widen_high() const noexcept {
  return {wasm_u16x8_extend_high_u8x16(lanes)};
}

}  // namespace msgscan::simd

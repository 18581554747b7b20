#pragma once
// The vector types of arm64 (contract: util/vector.h): NEON, part of every such processor.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "util/vector_portable.h"

namespace msgscan::simd {

struct NeonUnits;

struct Neon {
  static constexpr std::size_t size = 16;
  using Narrower = Swar64;
  using Units = NeonUnits;

  uint8x16_t lanes;

  static Neon splat(char byte) noexcept { return {vdupq_n_u8(static_cast<std::uint8_t>(byte))}; }
  static Neon load(const char* p) noexcept {
    return {vld1q_u8(reinterpret_cast<const std::uint8_t*>(p))};
  }
  void store(char* p) const noexcept { vst1q_u8(reinterpret_cast<std::uint8_t*>(p), lanes); }
  void store_low_half(char* p) const noexcept {
    vst1_u8(reinterpret_cast<std::uint8_t*>(p), vget_low_u8(lanes));
  }

  static Neon eq(Neon x, Neon y) noexcept { return {vceqq_u8(x.lanes, y.lanes)}; }
  static Neon greater_signed(Neon x, Neon y) noexcept {
    return {vcgtq_s8(vreinterpretq_s8_u8(x.lanes), vreinterpretq_s8_u8(y.lanes))};
  }
  static Neon min(Neon x, Neon y) noexcept { return {vminq_u8(x.lanes, y.lanes)}; }
  friend Neon operator|(Neon x, Neon y) noexcept { return {vorrq_u8(x.lanes, y.lanes)}; }
  friend Neon operator&(Neon x, Neon y) noexcept { return {vandq_u8(x.lanes, y.lanes)}; }
  friend Neon operator-(Neon x, Neon y) noexcept { return {vsubq_u8(x.lanes, y.lanes)}; }

  std::uint32_t sum() const noexcept { return vaddlvq_u8(lanes); }
  bool any_high_bit() const noexcept { return vmaxvq_u8(lanes) >= 0x80; }
  // NEON has no movemask: each marked lane keeps the bit of its place in its half, and each half
  // is added up.
  std::uint32_t bitmask() const noexcept {
    constexpr uint8x16_t place = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t bits = vandq_u8(lanes, place);
    return static_cast<std::uint32_t>(vaddv_u8(vget_low_u8(bits))) |
           static_cast<std::uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8;
  }
  // For the search, cheaper than bitmask: narrowing each 16-bit pair of lanes by 4 bits leaves 4
  // bits per byte lane in one 64-bit word.
  LaneMask<std::uint64_t, 4> movemask() const noexcept {
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(lanes), 4);
    return {vget_lane_u64(vreinterpret_u64_u8(nibbles), 0)};
  }

  inline NeonUnits widen_low() const noexcept;
  inline NeonUnits widen_high() const noexcept;
};

struct NeonUnits {
  static constexpr std::size_t size = 8;
  using Bytes = Neon;

  uint16x8_t lanes;

  static NeonUnits splat(std::uint16_t value) noexcept { return {vdupq_n_u16(value)}; }
  static NeonUnits load(const char16_t* p) noexcept {
    return {vld1q_u16(reinterpret_cast<const std::uint16_t*>(p))};
  }
  void store(char16_t* p) const noexcept { vst1q_u16(reinterpret_cast<std::uint16_t*>(p), lanes); }

  static NeonUnits eq(NeonUnits x, NeonUnits y) noexcept { return {vceqq_u16(x.lanes, y.lanes)}; }
  static NeonUnits min(NeonUnits x, NeonUnits y) noexcept { return {vminq_u16(x.lanes, y.lanes)}; }
  friend NeonUnits operator|(NeonUnits x, NeonUnits y) noexcept {
    return {vorrq_u16(x.lanes, y.lanes)};
  }
  friend NeonUnits operator&(NeonUnits x, NeonUnits y) noexcept {
    return {vandq_u16(x.lanes, y.lanes)};
  }
  bool nonzero() const noexcept { return vmaxvq_u16(lanes) != 0; }

  // Each lane's low byte: exact for lanes of at most 0xFF and for comparison results alike.
  static Neon narrow(NeonUnits low, NeonUnits high) noexcept {
    return {vcombine_u8(vmovn_u16(low.lanes), vmovn_u16(high.lanes))};
  }
  static Neon narrow_marks(NeonUnits low, NeonUnits high) noexcept { return narrow(low, high); }
};

inline NeonUnits Neon::widen_low() const noexcept {
  return {vmovl_u8(vget_low_u8(lanes))};
}
inline NeonUnits Neon::widen_high() const noexcept {
  return {vmovl_high_u8(lanes)};
}

}  // namespace msgscan::simd

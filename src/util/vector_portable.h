#pragma once
// The vector types for any processor (contract: util/vector.h): eight lanes in one 64-bit word
// for the byte search, and plain arrays of lanes, looped over, for the text conversions.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace msgscan::simd {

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

// Applies `f` to each lane of x (and y), giving a vector of the results.
template <class V, class F>
V lanewise(const V& x, const V& y, F f) noexcept {
  V out;
  for (std::size_t i = 0; i < V::size; ++i) out.lanes[i] = f(x.lanes[i], y.lanes[i]);
  return out;
}

struct ScalarUnits;

// Sixteen byte lanes in an array. Comparisons mark a lane with 0xFF.
struct ScalarBytes {
  static constexpr std::size_t size = 16;
  using Narrower = void;
  using Units = ScalarUnits;
  using Lane = std::uint8_t;

  std::array<Lane, size> lanes;

  static ScalarBytes splat(char byte) noexcept {
    ScalarBytes v;
    v.lanes.fill(static_cast<Lane>(byte));
    return v;
  }
  static ScalarBytes load(const char* p) noexcept {
    ScalarBytes v;
    std::memcpy(v.lanes.data(), p, size);
    return v;
  }
  void store(char* p) const noexcept { std::memcpy(p, lanes.data(), size); }
  void store_low_half(char* p) const noexcept { std::memcpy(p, lanes.data(), size / 2); }

  static ScalarBytes eq(const ScalarBytes& x, const ScalarBytes& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return mark(a == b); });
  }
  static ScalarBytes greater_signed(const ScalarBytes& x, const ScalarBytes& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) {
      return mark(static_cast<std::int8_t>(a) > static_cast<std::int8_t>(b));
    });
  }
  static ScalarBytes min(const ScalarBytes& x, const ScalarBytes& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return a < b ? a : b; });
  }
  friend ScalarBytes operator|(const ScalarBytes& x, const ScalarBytes& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return static_cast<Lane>(a | b); });
  }
  friend ScalarBytes operator&(const ScalarBytes& x, const ScalarBytes& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return static_cast<Lane>(a & b); });
  }
  friend ScalarBytes operator-(const ScalarBytes& x, const ScalarBytes& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return static_cast<Lane>(a - b); });
  }

  std::uint32_t sum() const noexcept {
    std::uint32_t total = 0;
    for (const Lane lane : lanes) total += lane;
    return total;
  }
  bool any_high_bit() const noexcept {
    Lane any = 0;
    for (const Lane lane : lanes) any |= lane;
    return any >= 0x80;
  }
  std::uint32_t bitmask() const noexcept {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < size; ++i) bits |= static_cast<std::uint32_t>(lanes[i] >> 7) << i;
    return bits;
  }
  LaneMask<std::uint32_t, 1> movemask() const noexcept { return {bitmask()}; }

  inline ScalarUnits widen_low() const noexcept;
  inline ScalarUnits widen_high() const noexcept;

 private:
  static Lane mark(bool marked) noexcept { return marked ? 0xFF : 0; }
};

// Eight 16-bit lanes in an array. Comparisons mark a lane with 0xFFFF.
struct ScalarUnits {
  static constexpr std::size_t size = 8;
  using Bytes = ScalarBytes;
  using Lane = std::uint16_t;

  std::array<Lane, size> lanes;

  static ScalarUnits splat(std::uint16_t value) noexcept {
    ScalarUnits v;
    v.lanes.fill(value);
    return v;
  }
  static ScalarUnits load(const char16_t* p) noexcept {
    ScalarUnits v;
    std::memcpy(v.lanes.data(), p, sizeof v.lanes);
    return v;
  }
  void store(char16_t* p) const noexcept { std::memcpy(p, lanes.data(), sizeof lanes); }

  static ScalarUnits eq(const ScalarUnits& x, const ScalarUnits& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return static_cast<Lane>(a == b ? 0xFFFF : 0); });
  }
  static ScalarUnits min(const ScalarUnits& x, const ScalarUnits& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return a < b ? a : b; });
  }
  friend ScalarUnits operator|(const ScalarUnits& x, const ScalarUnits& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return static_cast<Lane>(a | b); });
  }
  friend ScalarUnits operator&(const ScalarUnits& x, const ScalarUnits& y) noexcept {
    return lanewise(x, y, [](Lane a, Lane b) { return static_cast<Lane>(a & b); });
  }
  bool nonzero() const noexcept {
    Lane any = 0;
    for (const Lane lane : lanes) any |= lane;
    return any != 0;
  }

  // Each lane's low byte: exact for lanes of at most 0xFF and for comparison results alike.
  static ScalarBytes narrow(const ScalarUnits& low, const ScalarUnits& high) noexcept {
    ScalarBytes out;
    for (std::size_t i = 0; i < size; ++i) {
      out.lanes[i] = static_cast<std::uint8_t>(low.lanes[i]);
      out.lanes[size + i] = static_cast<std::uint8_t>(high.lanes[i]);
    }
    return out;
  }
  static ScalarBytes narrow_marks(const ScalarUnits& low, const ScalarUnits& high) noexcept {
    return narrow(low, high);
  }
};

inline ScalarUnits ScalarBytes::widen_low() const noexcept {
  ScalarUnits out;
  for (std::size_t i = 0; i < ScalarUnits::size; ++i) out.lanes[i] = lanes[i];
  return out;
}
inline ScalarUnits ScalarBytes::widen_high() const noexcept {
  ScalarUnits out;
  for (std::size_t i = 0; i < ScalarUnits::size; ++i) out.lanes[i] = lanes[ScalarUnits::size + i];
  return out;
}

}  // namespace msgscan::simd

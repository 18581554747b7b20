#include "parser/utf16_narrowing.h"

#include <cstddef>
#include <cstdint>

#include "parser/byte_tally_kernel.h"
#include "util/surrogates.h"
#include "util/vector.h"

namespace msgscan {
namespace {

// Lone surrogates, found from the high and low surrogate lanes of consecutive blocks. A high
// surrogate must be followed by a low one and a low one preceded by a high one; the last lane of
// a block is judged with the first of the next, and the end of the text closes the last.
class SurrogatePairing {
 public:
  // `high` and `low` mark the lanes of a block of `lanes` units (bit i: unit i).
  void add(std::uint32_t high, std::uint32_t low, unsigned lanes) noexcept {
    const std::uint32_t after_high = (high << 1) | (pending_high_ ? 1u : 0u);
    const std::uint32_t before_low = low >> 1;
    const std::uint32_t inner = (1u << (lanes - 1)) - 1;  // all lanes but the last
    lone_ = lone_ || (low & ~after_high) != 0 || (high & ~before_low & inner) != 0 ||
            (pending_high_ && (low & 1u) == 0);
    pending_high_ = ((high >> (lanes - 1)) & 1u) != 0;
  }
  bool lone_at_end() const noexcept { return lone_ || pending_high_; }

 private:
  bool pending_high_ = false;
  bool lone_ = false;
};

void narrow_one_by_one(const char16_t* at, const char16_t* end, char* out,
                       SurrogatePairing& pairing, ByteTally& tally) noexcept {
  for (; at != end; ++at, ++out) {
    const char16_t unit = *at;
    const auto byte = static_cast<unsigned char>(unit < 0xFF ? unit : 0xFF);
    *out = static_cast<char>(byte);
    ByteTallyBlocks<simd::ScalarBytes>::add_byte(byte, tally);
    pairing.add(is_high_surrogate(unit) ? 1 : 0, is_low_surrogate(unit) ? 1 : 0, 1);
  }
}

}  // namespace

// One pass: each block of narrowed bytes is tallied while it is still in a register, so the
// narrowed text is written once and never read back here. Two unit vectors make one block.
template <class Lanes>
NarrowedUnits narrow_utf16_over(std::span<const char16_t> units, char* out) noexcept {
  using Units = typename Lanes::Units;
  using Bytes = typename Lanes::Bytes;
  constexpr std::size_t half = Units::size;
  constexpr std::size_t block = 2 * half;
  static_assert(block == Bytes::size);
  NarrowedUnits result;
  SurrogatePairing pairing;
  ByteTallyBlocks<Bytes> tally;
  const char16_t* at = units.data();
  const char16_t* const end = at + units.size();
  // A unit's top five bits tell a surrogate; its top six, which half.
  const Units surrogate_bits = Units::splat(0xF800);
  const Units half_bits = Units::splat(0xFC00);
  const Units high_value = Units::splat(0xD800);
  const Units low_value = Units::splat(0xDC00);
  const Units byte_max = Units::splat(0xFF);
  for (; static_cast<std::size_t>(end - at) >= block; at += block, out += block) {
    const Units first = Units::load(at);
    const Units second = Units::load(at + half);
    const Bytes narrowed = Units::narrow(Units::min(first, byte_max), Units::min(second, byte_max));
    narrowed.store(out);
    tally.add(narrowed);
    const Bytes surrogates = Units::narrow_marks(Units::eq(first & surrogate_bits, high_value),
                                                 Units::eq(second & surrogate_bits, high_value));
    if (!surrogates.movemask().any()) {
      pairing.add(0, 0, block);
      continue;
    }
    const auto lanes_in_half = [&](const Units& value) {
      return Units::narrow_marks(Units::eq(first & half_bits, value),
                                 Units::eq(second & half_bits, value))
          .bitmask();
    };
    pairing.add(lanes_in_half(high_value), lanes_in_half(low_value), block);
  }
  tally.finish(result.tally);
  narrow_one_by_one(at, end, out, pairing, result.tally);
  result.lone_surrogates = pairing.lone_at_end();
  return result;
}

template NarrowedUnits narrow_utf16_over<simd::ScalarLanes>(std::span<const char16_t>,
                                                            char*) noexcept;
#if MSGSCAN_NATIVE_LANES
template NarrowedUnits narrow_utf16_over<simd::NativeLanes>(std::span<const char16_t>,
                                                            char*) noexcept;
#endif

NarrowedUnits narrow_utf16(std::span<const char16_t> units, char* out) noexcept {
  return narrow_utf16_over<simd::NativeLanes>(units, out);
}

}  // namespace msgscan

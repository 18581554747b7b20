#include "util/utf16_offsets.h"

#include "util/vector.h"

namespace msgscan {
namespace {

// A character takes one unit for each byte that is not a continuation byte (0x80 to 0xBF, which
// read as signed are -128 to -65), and one more for a lead byte of four (0xF0 to 0xFF, -16 to -1).
constexpr signed char last_continuation = -65;
constexpr signed char below_four_byte_lead = -17;

std::uint64_t units_one_by_one(const char* start, const char* end) noexcept {
  std::uint64_t units = 0;
  for (; start != end; ++start) {
    const auto byte = static_cast<signed char>(*start);
    units += (byte > last_continuation ? 1 : 0) + (byte > below_four_byte_lead && byte < 0 ? 1 : 0);
  }
  return units;
}

}  // namespace

// A vector at a time: each compare marks the lanes it counts with -1, subtracted into 8-bit lane
// counters, which are summed before they can overflow (at most 2 a block, 127 blocks).
template <class Lanes>
std::uint64_t utf16_length_over(const char* start, const char* end) noexcept {
  using Bytes = typename Lanes::Bytes;
  constexpr std::size_t block = Bytes::size;
  constexpr std::size_t blocks_per_sum = 127;
  const Bytes continuation = Bytes::splat(last_continuation);
  const Bytes four_byte = Bytes::splat(below_four_byte_lead);
  const Bytes zero = Bytes::splat(0);
  std::uint64_t units = 0;
  while (static_cast<std::size_t>(end - start) >= block) {
    std::size_t blocks = static_cast<std::size_t>(end - start) / block;
    if (blocks > blocks_per_sum) blocks = blocks_per_sum;
    Bytes counts = zero;
    for (std::size_t i = 0; i < blocks; ++i, start += block) {
      const Bytes bytes = Bytes::load(start);
      counts = counts - Bytes::greater_signed(bytes, continuation);
      counts =
          counts - (Bytes::greater_signed(bytes, four_byte) & Bytes::greater_signed(zero, bytes));
    }
    units += counts.sum();
  }
  return units + units_one_by_one(start, end);
}

template std::uint64_t utf16_length_over<simd::ScalarLanes>(const char*, const char*) noexcept;
#if MSGSCAN_NATIVE_LANES
template std::uint64_t utf16_length_over<simd::NativeLanes>(const char*, const char*) noexcept;
#endif

std::uint64_t utf16_length(const char* start, const char* end) noexcept {
  return utf16_length_over<simd::NativeLanes>(start, end);
}

}  // namespace msgscan

#include "parser/control_bytes.h"

#include <cstddef>

#include "util/vector.h"

namespace msgscan {

namespace {

// Inlined into each entry point, so that the public one is the loop itself.
template <class Lanes>
[[gnu::always_inline]] inline void tally_over(std::string_view text, ByteTally& tally) noexcept {
  using Bytes = typename Lanes::Bytes;
  const char* at = text.data();
  const char* const end = at + text.size();
  // Most blocks hold no control character (a line end comes every few dozen bytes): those are
  // passed after one test.
  const Bytes control_max = Bytes::splat(0x1F);
  const Bytes one = Bytes::splat(1);
  Bytes any = Bytes::splat(0);
  for (; static_cast<std::size_t>(end - at) >= Bytes::size; at += Bytes::size) {
    const Bytes bytes = Bytes::load(at);
    any = any | bytes;
    // Unsigned bytes <= 0x1F are those that min(byte, 0x1F) leaves unchanged.
    const Bytes control = Bytes::eq(Bytes::min(bytes, control_max), bytes);
    if (!control.movemask().any()) continue;
    tally.controls += (control & one).sum();
  }
  tally.ascii = tally.ascii && !any.any_high_bit();
  for (; at != end; ++at) {
    const auto byte = static_cast<unsigned char>(*at);
    tally.ascii = tally.ascii && byte < 0x80;
    tally.controls += byte < 0x20 ? 1 : 0;
  }
}

}  // namespace

template <class Lanes>
void add_json_bytes_over(std::string_view text, ByteTally& tally) noexcept {
  tally_over<Lanes>(text, tally);
}

template void add_json_bytes_over<simd::ScalarLanes>(std::string_view, ByteTally&) noexcept;
#if MSGSCAN_NATIVE_LANES
template void add_json_bytes_over<simd::NativeLanes>(std::string_view, ByteTally&) noexcept;
#endif

void add_json_bytes(std::string_view text, ByteTally& tally) noexcept {
  tally_over<simd::NativeLanes>(text, tally);
}

}  // namespace msgscan

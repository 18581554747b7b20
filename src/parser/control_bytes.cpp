#include "parser/control_bytes.h"

#include <cstddef>

#include "parser/byte_tally_kernel.h"
#include "util/vector.h"

namespace msgscan {

namespace {

// Inlined into each entry point, so that the public one is the loop itself.
template <class Lanes>
[[gnu::always_inline]] inline void tally_over(std::string_view text, ByteTally& tally) noexcept {
  using Bytes = typename Lanes::Bytes;
  const char* at = text.data();
  const char* const end = at + text.size();
  ByteTallyBlocks<Bytes> blocks;
  for (; static_cast<std::size_t>(end - at) >= Bytes::size; at += Bytes::size) {
    blocks.add(Bytes::load(at));
  }
  blocks.finish(tally);
  for (; at != end; ++at) ByteTallyBlocks<Bytes>::add_byte(static_cast<unsigned char>(*at), tally);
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

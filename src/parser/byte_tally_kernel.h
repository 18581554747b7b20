#pragma once
// The control-byte tally of parser/control_bytes.h a byte vector at a time, for the loops that
// have the bytes at hand in a register already: the tally itself, and the UTF-16 narrowing,
// which counts the bytes it has just narrowed rather than reading them back.
//
// Bytes is a sixteen-lane byte vector of util/vector.h. Blocks may come in any order; the
// caller counts what is left over below a vector (add_byte).

#include <cstdint>

#include "parser/control_bytes.h"

namespace msgscan {

template <class Bytes>
class ByteTallyBlocks {
 public:
  // Without a branch on the bytes: a line end comes every few dozen bytes, too irregularly to
  // predict. Each control lane (all ones, -1) is subtracted into an 8-bit lane counter, and the
  // counters are summed before one can overflow.
  [[gnu::always_inline]] void add(const Bytes& bytes) noexcept {
    any_ = any_ | bytes;
    // Unsigned bytes <= 0x1F are those that min(byte, 0x1F) leaves unchanged.
    counts_ = counts_ - Bytes::eq(Bytes::min(bytes, control_max_), bytes);
    if (++blocks_ == blocks_per_sum) [[unlikely]] {
      controls_ += counts_.sum();
      counts_ = Bytes::splat(0);
      blocks_ = 0;
    }
  }

  static void add_byte(unsigned char byte, ByteTally& tally) noexcept {
    tally.ascii = tally.ascii && byte < 0x80;
    tally.controls += byte < 0x20 ? 1 : 0;
  }

  // Adds the blocks to `tally`.
  void finish(ByteTally& tally) const noexcept {
    tally.controls += controls_ + counts_.sum();
    tally.ascii = tally.ascii && !any_.any_high_bit();
  }

 private:
  static constexpr unsigned blocks_per_sum = 255;
  Bytes control_max_ = Bytes::splat(0x1F);
  Bytes any_ = Bytes::splat(0);
  Bytes counts_ = Bytes::splat(0);
  unsigned blocks_ = 0;
  std::uint64_t controls_ = 0;
};

}  // namespace msgscan

#include "json/text_positions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "util/vector.h"

namespace msgscan {
namespace {

constexpr std::size_t checkpoint_spacing = 4096;

// The start of the character that holds byte `at`.
std::size_t character_start(std::string_view text, std::size_t at) noexcept {
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

// How many bytes of `marks` have their high bit set (and no other): one multiply, where a
// portable popcount is a call.
constexpr std::uint64_t marked_bytes(std::uint64_t marks) noexcept {
  return ((marks >> 7) * 0x0101010101010101u) >> 56;
}

// Sixteen lanes kept, then sixteen dropped: the sixteen bytes from 16 - n keep the first n lanes.
constexpr std::array<char, 32> lane_masks = [] {
  std::array<char, 32> masks{};
  for (std::size_t i = 0; i < 16; ++i) masks[i] = -1;
  return masks;
}();

}  // namespace

// One loop over the gap counts its line feeds and its UTF-16 units together: the gaps between
// the places asked for are short (a name, a value), and two searches over each cost more.
void TextPositions::advance(Mark& mark, std::size_t to) const noexcept {
  const char* const base = text_.data();
  if (ascii_) {
    for (const char* at = base + mark.byte; at != base + to;) {
      const void* found = std::memchr(at, '\n', static_cast<std::size_t>(base + to - at));
      if (found == nullptr) break;
      at = static_cast<const char*>(found) + 1;
      ++mark.line;
      mark.line_start = static_cast<std::size_t>(at - base);
    }
    mark.units = to;
    mark.byte = to;
    return;
  }
  std::uint64_t units = mark.units;
  std::size_t i = mark.byte;
#if MSGSCAN_NATIVE_LANES
  // Sixteen bytes at a time: as signed bytes, a continuation (0x80-0xBF) is below -64 and a lead
  // byte of four (0xF0-0xF7) between -17 and 0, so each lane counts 1 - continuation + four
  // units. The gaps asked for are mostly shorter than a vector: a last, partial block is read
  // whole where the text goes on that far and its lanes past `to` masked, so that no byte loop
  // runs after the vectors.
  using V = simd::NativeLanes::Bytes;
  static_assert(V::size == lane_masks.size() / 2);
  const V one = V::splat(1);
  const V zero = V::splat(0);
  const auto block = [&](std::size_t at, V keep, std::uint32_t keep_bits) {
    const V bytes = V::load(base + at);
    const V continuation = V::greater_signed(V::splat(-64), bytes);
    const V four = V::greater_signed(bytes, V::splat(-17)) & V::greater_signed(zero, bytes);
    units += (((one - four) - (continuation & one)) & keep).sum();
    std::uint32_t feeds = V::eq(bytes, V::splat('\n')).bitmask() & keep_bits;
    if (feeds == 0) return;
    mark.line_start = at + 32 - static_cast<std::size_t>(std::countl_zero(feeds));
    for (; feeds != 0; feeds &= feeds - 1) ++mark.line;
  };
  const V all = V::splat(-1);
  for (; i + 16 <= to; i += 16) block(i, all, 0xFFFFu);
  if (i < to && i + 16 <= text_.size()) {
    const std::size_t left = to - i;
    block(i, V::load(lane_masks.data() + 16 - left), (1u << left) - 1);
    i = to;
  }
#endif
  // Eight bytes at a time: a continuation byte (10xxxxxx) starts no unit, a lead byte of four
  // (11110xxx) starts two; a word with a line feed is looked at byte by byte for it.
  constexpr std::uint64_t high = 0x8080808080808080u;
  constexpr std::uint64_t ones = 0x0101010101010101u;
  for (; i + 8 <= to; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, base + i, 8);
    const std::uint64_t continuation = word & high & ~(word << 1);
    const std::uint64_t four = word & (word << 1) & (word << 2) & (word << 3) & high;
    units += 8 - marked_bytes(continuation) + marked_bytes(four);
    const std::uint64_t feeds = word ^ (ones * '\n');
    if (((feeds - ones) & ~feeds & high) == 0) continue;
    for (std::size_t k = i; k < i + 8; ++k) {
      if (base[k] == '\n') {
        ++mark.line;
        mark.line_start = k + 1;
      }
    }
  }
  for (; i < to; ++i) {
    const auto byte = static_cast<unsigned char>(base[i]);
    units += static_cast<std::uint64_t>((byte & 0xC0) != 0x80) +
             static_cast<std::uint64_t>(byte >= 0xF0);
    if (byte == '\n') {
      ++mark.line;
      mark.line_start = i + 1;
    }
  }
  mark.units = units;
  mark.byte = to;
}

TextPositions::TextPositions(std::string_view text, bool ascii) noexcept
    : text_(text), ascii_(ascii), next_checkpoint_(checkpoint_spacing) {
  // A failed reservation is tried again as the checkpoints are added.
  static_cast<void>(checkpoints_.try_reserve(text.size() / checkpoint_spacing + 1));
}

TextPosition TextPositions::revisit(std::size_t offset) noexcept {
  if (offset >= furthest_.byte) {
    for (;;) {
      const std::size_t mark_at = (checkpoints_.size() + 1) * checkpoint_spacing;
      if (mark_at >= offset) break;
      advance(furthest_, std::max(character_start(text_, mark_at), furthest_.byte));
      if (!checkpoints_.try_push_back(furthest_)) {
        // No room for more: the ones kept still answer, from further back.
        next_checkpoint_ = SIZE_MAX;
        advance(furthest_, offset);
        return position(furthest_);
      }
    }
    if (next_checkpoint_ != SIZE_MAX) {
      next_checkpoint_ = (checkpoints_.size() + 1) * checkpoint_spacing;
    }
    advance(furthest_, offset);
    return position(furthest_);
  }
  const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), offset,
                                      [](std::size_t o, const Mark& m) { return o < m.byte; });
  Mark mark = after == checkpoints_.begin() ? Mark{} : *(after - 1);
  advance(mark, offset);
  return position(mark);
}

}  // namespace msgscan

#pragma once
// Byte offsets into a UTF-8 text as the positions the scans report: the offset in UTF-16 code
// units (JavaScript's string offsets), the line (1-based; only a line feed ends one) and the
// 1-based byte column.
//
// Offsets are asked for mostly in ascending order, and those cost one pass over the text in
// all. An offset behind the furthest one asked is counted from the last checkpoint before it;
// checkpoints are kept every few kilobytes of the way, so any one answer costs at most that.
// Offsets must fall on character boundaries. The checkpoints are reserved up front; memory for
// them that is not to be had only makes answers behind the furthest one slower, never wrong.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/growable_buffer.h"

namespace msgscan {

struct TextPosition {
  std::uint32_t offset = 0;  // UTF-16 units
  std::uint32_t line = 0;
  std::uint32_t col = 0;
};

class TextPositions {
 public:
  // `ascii`: the text has no byte of 0x80 or more, so units are bytes.
  TextPositions(std::string_view text, bool ascii) noexcept;

  // Inline: called a few times per message, and a call returning the position packed its three
  // numbers through memory.
  [[gnu::always_inline]] TextPosition at(std::size_t offset) noexcept {
    if (offset < furthest_.byte || offset >= next_checkpoint_) return revisit(offset);
    advance(furthest_, offset);
    return position(furthest_);
  }

 private:
  struct Mark {
    std::size_t byte = 0;
    std::uint64_t units = 0;
    std::uint64_t line = 1;
    std::size_t line_start = 0;
  };
  void advance(Mark& mark, std::size_t to) const noexcept;
  static TextPosition position(const Mark& mark) noexcept {
    return {static_cast<std::uint32_t>(mark.units), static_cast<std::uint32_t>(mark.line),
            static_cast<std::uint32_t>(mark.byte - mark.line_start + 1)};
  }
  // An offset behind the furthest one, or one past the next checkpoint.
  TextPosition revisit(std::size_t offset) noexcept;

  std::string_view text_;
  bool ascii_;
  Mark furthest_;
  std::size_t next_checkpoint_;  // where the next checkpoint is due
  GrowableBuffer<Mark> checkpoints_;
};

}  // namespace msgscan

#include "catalog/text_positions.h"

#include <algorithm>
#include <cstring>

#include "util/utf16_offsets.h"

namespace msgscan {
namespace {

constexpr std::size_t checkpoint_spacing = 4096;

// The start of the character that holds byte `at`.
std::size_t character_start(std::string_view text, std::size_t at) noexcept {
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

void TextPositions::advance(Mark& mark, std::size_t to) const noexcept {
  const char* const base = text_.data();
  const char* at = base + mark.byte;
  const char* const end = base + to;
  while (at < end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found) + 1;
    ++mark.line;
    mark.line_start = static_cast<std::size_t>(at - base);
  }
  mark.units = ascii_ ? to : mark.units + utf16_length(base + mark.byte, end);
  mark.byte = to;
}

TextPosition TextPositions::position(const Mark& mark) const noexcept {
  return {static_cast<std::uint32_t>(mark.units), static_cast<std::uint32_t>(mark.line),
          static_cast<std::uint32_t>(mark.byte - mark.line_start + 1)};
}

TextPosition TextPositions::at(std::size_t offset) noexcept {
  if (offset >= furthest_.byte) {
    for (;;) {
      const std::size_t mark_at = (checkpoints_.size() + 1) * checkpoint_spacing;
      if (mark_at >= offset) break;
      advance(furthest_, std::max(character_start(text_, mark_at), furthest_.byte));
      checkpoints_.push_back(furthest_);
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

#pragma once
// TextRun: texts one after another as UTF-8 bytes in a block of the caller's, with where each
// ends in UTF-16 units of the string the run becomes, so that a record hands them over as one
// run (record_writer.h) that JavaScript slices, not one string each.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "record/record_writer.h"
#include "util/growable_buffer.h"
#include "util/utf16_offsets.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::record {

struct TextRun {
  GrowableBuffer<char>& bytes;
  GrowableBuffer<std::uint32_t>& ends;
  std::uint64_t units = 0;
  bool ascii = true;  // every byte so far, which makes the string Latin-1

  // Starts an empty run over the two blocks.
  TextRun(GrowableBuffer<char>& bytes_block, GrowableBuffer<std::uint32_t>& ends_block) noexcept
      : bytes(bytes_block), ends(ends_block) {
    bytes.clear();
    ends.clear();
  }

  // False when memory ran out.
  [[nodiscard]] bool add(std::string_view text) noexcept {
    const bool text_ascii = is_ascii(text);
    ascii = ascii && text_ascii;
    units += text_ascii ? text.size() : utf16_length(text.data(), text.data() + text.size());
    // The run's units stay within the scanned text's, which fit 32 bits.
    return bytes.try_append({text.data(), text.size()}) &&
           ends.try_push_back(static_cast<std::uint32_t>(units));
  }

  // The same, for a text whose UTF-16 length and ASCII-ness the caller knows.
  [[nodiscard]] bool add_measured(std::string_view text, std::uint64_t text_units,
                                  bool text_ascii) noexcept {
    ascii = ascii && text_ascii;
    units += text_units;
    return bytes.try_append({text.data(), text.size()}) &&
           ends.try_push_back(static_cast<std::uint32_t>(units));
  }

  std::string_view view() const noexcept { return {bytes.data(), bytes.size()}; }
  RunText text() const noexcept { return RunText::utf8(view(), ascii); }
};

}  // namespace msgscan::record

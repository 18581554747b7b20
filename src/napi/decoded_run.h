#pragma once
// DecodedRun, DecodedUnitsRun: the decoded texts of a scan one after another (UTF-8 bytes, or
// UTF-16 units where the scan decodes from units, in a scratch block), with where each ends in
// UTF-16 units of the string the run becomes, so that the scan hands them over as one string that
// JavaScript slices, not one string and one element store each.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "record/text_run.h"
#include "util/growable_buffer.h"
#include "util/utf16_offsets.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::napi {

// The UTF-8 run is the record's own (record/text_run.h).
using DecodedRun = record::TextRun;

struct DecodedUnitsRun {
  GrowableBuffer<char16_t>& units;
  GrowableBuffer<std::uint32_t>& ends;
  char16_t bits = 0;  // every unit so far, or-ed: below 0x100, the string can be Latin-1

  // Starts an empty run over the two blocks.
  DecodedUnitsRun(GrowableBuffer<char16_t>& units_block,
                  GrowableBuffer<std::uint32_t>& ends_block) noexcept
      : units(units_block), ends(ends_block) {
    units.clear();
    ends.clear();
  }

  // False when memory ran out.
  [[nodiscard]] bool add(std::u16string_view text) noexcept {
    for (const char16_t unit : text) bits |= unit;
    // The run's units stay within the scanned text's, which fit 32 bits.
    return units.try_append(std::span<const char16_t>(text.data(), text.size())) &&
           ends.try_push_back(static_cast<std::uint32_t>(units.size()));
  }

  bool latin1() const noexcept { return bits < 0x100; }
  std::u16string_view view() const noexcept { return {units.data(), units.size()}; }
};

}  // namespace msgscan::napi

#pragma once
// Lone surrogates in a catalogue scan: JSON has them (a `\uDE00` escape; a JavaScript string may
// hold one raw) and UTF-8 has no form for them. While a text is scanned they are held in the
// generalized form (WTF-8: ED A0..BF 80..BF, three bytes, as U+FFFD takes), so that two different
// lone surrogates stay two different names; the texts the scan hands out hold U+FFFD in their
// place, as the host's own conversion of such a string gives.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "util/surrogates.h"

namespace msgscan {

// Whether UTF-8 bytes hold a surrogate in the generalized form.
inline bool holds_marked_surrogate(std::string_view bytes) noexcept {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == 0xED &&
        static_cast<unsigned char>(bytes[i + 1]) >= 0xA0) {
      return true;
    }
  }
  return false;
}

// `utf8` is what utf16_to_utf8 wrote for `units`: each lone surrogate's U+FFFD is written over
// with the surrogate's generalized form, at the same offset.
inline void mark_lone_surrogates(std::span<const char16_t> units, char* utf8) noexcept {
  std::size_t at = 0;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      at += 1;
    } else if (unit < 0x800) {
      at += 2;
    } else if (is_high_surrogate(unit) && i + 1 < units.size() && is_low_surrogate(units[i + 1])) {
      at += 4;
      ++i;
    } else {
      if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
        utf8[at] = static_cast<char>(0xED);
        utf8[at + 1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        utf8[at + 2] = static_cast<char>(0x80 | (unit & 0x3F));
      }
      at += 3;
    }
  }
}

// Each surrogate in the generalized form becomes U+FFFD again, in place.
inline void unmark_lone_surrogates(std::span<char> bytes) noexcept {
  for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) == 0xED &&
        static_cast<unsigned char>(bytes[i + 1]) >= 0xA0) {
      bytes[i] = static_cast<char>(0xEF);
      bytes[i + 1] = static_cast<char>(0xBF);
      bytes[i + 2] = static_cast<char>(0xBD);
      i += 2;
    }
  }
}

}  // namespace msgscan

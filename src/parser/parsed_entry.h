#pragma once
// The record of one entry: the key as written, the value decoded, and the line and column
// (1-based; the column counts bytes) of the value's opening quote, kept as their low 32 bits.
// Each text is one allocation. The scanner makes it and a binding's entry object holds it as it
// is (the Node layer's Message wraps one), so no field is copied between the two.

#include <cstdint>
#include <optional>
#include <string_view>

#include "util/shared_text.h"

namespace msgscan {

struct ParsedEntry {
  SharedText key;
  SharedText value;
  std::uint32_t line = 0;
  std::uint32_t col = 0;
};

// Makes the value text first (a copy, or the decoded text when has_escape), then the key text.
// Nothing when the value's escapes cannot be decoded; nothing is then left allocated.
std::optional<ParsedEntry> build_parsed_entry(std::string_view key, std::string_view value,
                                              bool has_escape, std::uint64_t line,
                                              std::uint64_t col) noexcept;

}  // namespace msgscan

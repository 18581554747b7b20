#pragma once
// The value of each byte as a hexadecimal digit (0-9, a-f, A-F), or -1: for `\u` escapes, which
// the decoder reads and the strict reading checks.

#include <array>
#include <cstdint>

namespace msgscan {

inline constexpr std::array<std::int8_t, 256> hex_digit_values = [] {
  std::array<std::int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    table['a' + i] = static_cast<std::int8_t>(10 + i);
    table['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return table;
}();

}  // namespace msgscan

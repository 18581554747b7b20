#pragma once
// The halves of a UTF-16 surrogate pair: a high surrogate (D800-DBFF) comes first, a low one
// (DC00-DFFF) second. Takes a code unit or any number that may name one (a `\u` escape's digits).

#include <cstdint>

namespace msgscan {

constexpr bool is_high_surrogate(std::uint32_t unit) noexcept {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low_surrogate(std::uint32_t unit) noexcept {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace msgscan

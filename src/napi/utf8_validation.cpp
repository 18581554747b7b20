#include "napi/utf8_validation.h"

#include <cstdint>
#include <cstring>

namespace msgscan::napi {
namespace {

// Length of the sequence that `lead` starts and the range its second byte must lie in (the
// ranges rule out overlong forms, surrogates and values above U+10FFFF); 0 for a byte that
// cannot start one.
struct SequenceRule {
  std::uint8_t length;
  std::uint8_t second_min;
  std::uint8_t second_max;
};

constexpr SequenceRule rule_for(std::uint8_t lead) noexcept {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool is_continuation(std::uint8_t byte) noexcept {
  return (byte & 0xC0) == 0x80;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p != end) {
    // Catalogues are mostly ASCII: step over eight such bytes at a time.
    if (end - p >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const SequenceRule rule = rule_for(*p);
    if (rule.length == 0 || end - p < rule.length) return false;
    if (p[1] < rule.second_min || p[1] > rule.second_max) return false;
    for (std::uint8_t i = 2; i < rule.length; ++i) {
      if (!is_continuation(p[i])) return false;
    }
    p += rule.length;
  }
  return true;
}

}  // namespace msgscan::napi

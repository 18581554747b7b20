#include "parser/unit_escape_decoding.h"

#include <cstdint>
#include <cstring>

#include "parser/json_escape.h"
#include "util/surrogates.h"

namespace msgscan {
namespace {

constexpr char16_t replacement = u'\uFFFD';

// Units that stand for themselves, [at, end), with each lone surrogate as U+FFFD, as the UTF-8
// conversion writes it. A pair never straddles `end`: the caller stops before a backslash, which
// is not a low surrogate, or at the end of the value.
char16_t* copy_text(const char16_t* at, const char16_t* end, char16_t* out) noexcept {
  for (; at != end; ++at, ++out) {
    const char16_t unit = *at;
    if (!is_high_surrogate(unit) && !is_low_surrogate(unit)) [[likely]] {
      *out = unit;
    } else if (is_high_surrogate(unit) && at + 1 != end && is_low_surrogate(at[1])) {
      *out++ = unit;
      *out = *++at;
    } else {
      *out = replacement;
    }
  }
  return out;
}

char16_t* put_code_point(std::uint32_t cp, char16_t* out) noexcept {
  if (cp < 0x10000) {
    *out = static_cast<char16_t>(cp);
    return out + 1;
  }
  cp -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  return out + 2;
}

// A \u escape of a high surrogate at `backslash` whose two following units, which the grammar
// skips as two bytes, are not both ASCII: in UTF-8 they would be other bytes.
bool skips_wide_units(const char* backslash, const char* end) noexcept {
  if (backslash[1] != 'u' || end - backslash < 8) return false;
  const json_escape::Hex4 first = json_escape::read_hex4(backslash + 2);
  if (first.value < 0 || !is_high_surrogate(static_cast<std::uint32_t>(first.value))) return false;
  return static_cast<unsigned char>(backslash[6]) >= 0x80 ||
         static_cast<unsigned char>(backslash[7]) >= 0x80;
}

}  // namespace

UnitDecoding decode_unit_escapes(std::span<const char16_t> units, std::string_view narrowed,
                                 bool lone_surrogates, char16_t* out) noexcept {
  const char* const text = narrowed.data();
  const char* const end = text + narrowed.size();
  char16_t* const begin = out;
  if (units.empty()) return {UnitDecoding::Outcome::decoded, 0};  // no pointers to pass on
  const char* at = text;
  for (;;) {
    const auto* backslash =
        static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
    const char* const stop = backslash != nullptr ? backslash : end;
    const char16_t* const from = units.data() + (at - text);
    const char16_t* const to = units.data() + (stop - text);
    if (lone_surrogates) [[unlikely]] {
      out = copy_text(from, to, out);
    } else if (to != from) {
      std::memcpy(out, from, static_cast<std::size_t>(to - from) * sizeof(char16_t));
      out += to - from;
    }
    if (backslash == nullptr)
      return {UnitDecoding::Outcome::decoded, static_cast<std::size_t>(out - begin)};
    if (skips_wide_units(backslash, end)) return {UnitDecoding::Outcome::needs_utf8, 0};
    const JsonEscape escape = read_json_escape(backslash, end);
    switch (escape.meaning) {
      case JsonEscape::Meaning::unreadable:
        return {};
      case JsonEscape::Meaning::code_point:
        out = put_code_point(escape.code_point, out);
        at = escape.next;
        break;
      case JsonEscape::Meaning::itself:
        // Only the backslash is dropped; what follows, a character of one unit or a pair, is
        // text (the grammar's length in UTF-8 bytes means nothing for narrowed bytes).
        at = backslash + 1;
        break;
    }
  }
}

}  // namespace msgscan

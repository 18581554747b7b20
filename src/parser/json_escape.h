#pragma once
// One backslash escape, read at its backslash: the one grammar behind both the lenient decoding of
// values (parser/escape_decoding.h) and the strict reading's check (parser/strict_reading.h).
//
// The reading accepts everything the decoding accepts and says of each escape whether JSON has it
// written so; the strict reading departs exactly where an escape is unreadable or not JSON's.
//   - `\b \f \n \r \t`, and `\" \\ \/`: JSON's, standing for one character.
//   - `\uXXXX`: the character it names, JSON's; `\u+XXX` (three digits after a sign) is read too,
//     not JSON's. A high surrogate is joined to the low one whose digits follow two bytes later:
//     JSON's when those two bytes are `\u`, otherwise read all the same and not JSON's. A low
//     surrogate on its own, a high one without a low one, a byte that is not a digit, or fewer
//     bytes than the digits need: unreadable.
//   - A backslash before any other character: the character itself (its UTF-8 bytes, cut short
//     at the end of the text), not JSON's.
//   - A backslash at the very end: unreadable.
// Never reads outside [backslash, end).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "parser/hex_digits.h"
#include "util/surrogates.h"

namespace msgscan {

struct JsonEscape {
  enum class Meaning : std::uint8_t {
    unreadable,
    code_point,  // the character `code_point`
    itself,      // the bytes [backslash + 1, next) stand for themselves
  };
  Meaning meaning = Meaning::unreadable;
  bool json = false;  // written as JSON has it; never for an unreadable one
  std::uint32_t code_point = 0;
  const char* next = nullptr;  // just past the escape; null when unreadable
};

namespace json_escape {

// Four bytes at p as a hexadecimal number, or -1 when one is not a digit; a leading '+' is a sign
// and the number is read from the three bytes after it (not JSON's). Precondition: the four
// bytes lie inside the text.
struct Hex4 {
  std::int32_t value;
  bool json;
};
inline Hex4 read_hex4(const char* p) noexcept {
  const bool signed_form = p[0] == '+';
  std::int32_t number = 0;
  for (int i = signed_form ? 1 : 0; i < 4; ++i) {
    const std::int8_t digit = hex_digit_values[static_cast<unsigned char>(p[i])];
    if (digit < 0) return {-1, false};
    number = number * 16 + digit;
  }
  return {number, !signed_form};
}

// Bytes of the UTF-8 character whose first byte is `lead`; 1 for bytes that cannot start one.
constexpr std::size_t utf8_length(unsigned char lead) noexcept {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The character that the byte after a backslash names, 0 for `u` and for bytes that stand for
// themselves.
constexpr char single_character(char byte) noexcept {
  switch (byte) {
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case '"':
    case '\\':
    case '/':
      return byte;
    default:
      return 0;
  }
}

// The \u escape whose 'u' is at u.
inline JsonEscape read_hex_escape(const char* u, const char* end) noexcept {
  constexpr std::size_t single = 5;  // u and four digits
  constexpr std::size_t pair = 11;   // u, four digits, two bytes, four digits
  if (static_cast<std::size_t>(end - u) < single) return {};
  const Hex4 first = read_hex4(u + 1);
  if (first.value < 0) return {};
  const auto first_unit = static_cast<std::uint32_t>(first.value);
  if (is_low_surrogate(first_unit)) return {};
  if (!is_high_surrogate(first_unit)) {
    return {JsonEscape::Meaning::code_point, first.json, static_cast<std::uint32_t>(first.value),
            u + single};
  }
  if (static_cast<std::size_t>(end - u) < pair) return {};
  const Hex4 second = read_hex4(u + 7);
  if (second.value < 0 || !is_low_surrogate(static_cast<std::uint32_t>(second.value))) return {};
  const bool separated_as_json = u[5] == '\\' && u[6] == 'u';
  const auto code_point = static_cast<std::uint32_t>(0x10000 + ((first.value - 0xD800) << 10) +
                                                     (second.value - 0xDC00));
  return {JsonEscape::Meaning::code_point, first.json && second.json && separated_as_json,
          code_point, u + pair};
}

}  // namespace json_escape

// Precondition: backslash < end and *backslash == '\\'.
inline JsonEscape read_json_escape(const char* backslash, const char* end) noexcept {
  const char* const escape = backslash + 1;
  if (escape == end) return {};
  if (*escape == 'u') return json_escape::read_hex_escape(escape, end);
  if (const char character = json_escape::single_character(*escape); character != 0) {
    return {JsonEscape::Meaning::code_point, true, static_cast<unsigned char>(character),
            escape + 1};
  }
  const std::size_t length = std::min(json_escape::utf8_length(static_cast<unsigned char>(*escape)),
                                      static_cast<std::size_t>(end - escape));
  return {JsonEscape::Meaning::itself, false, 0, escape + length};
}

// The unit of the `\u` escape at `backslash` when, as JSON reads it, it is a surrogate without
// its other half: six bytes, four hexadecimal digits. JSON has it; read_json_escape reads it as
// unreadable (or, for a high one with two bytes and a low one's digits after it, joined, not
// JSON's). Never reads outside [backslash, end).
inline std::optional<std::uint32_t> json_lone_surrogate(const char* backslash,
                                                        const char* end) noexcept {
  const auto hex4 = [&](const char* at) -> std::int32_t {
    if (end - at < 6 || at[0] != '\\' || at[1] != 'u') return -1;
    std::int32_t number = 0;
    for (int i = 2; i < 6; ++i) {
      const std::int8_t digit = hex_digit_values[static_cast<unsigned char>(at[i])];
      if (digit < 0) return -1;
      number = number * 16 + digit;
    }
    return number;
  };
  const std::int32_t unit = hex4(backslash);
  if (unit < 0) return std::nullopt;
  const auto first = static_cast<std::uint32_t>(unit);
  if (is_low_surrogate(first)) return first;
  if (!is_high_surrogate(first)) return std::nullopt;
  const std::int32_t next = hex4(backslash + 6);
  if (next >= 0 && is_low_surrogate(static_cast<std::uint32_t>(next))) return std::nullopt;
  return first;
}

}  // namespace msgscan

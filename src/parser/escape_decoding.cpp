#include "parser/escape_decoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "parser/hex_digits.h"

namespace msgscan {
namespace {

// What the byte after a backslash stands for: 0 means "itself" (only the backslash is dropped),
// 'u' a hexadecimal escape; anything else is the control character to append.
constexpr std::array<char, 256> escape_table = [] {
  std::array<char, 256> table{};
  table['b'] = '\b';
  table['f'] = '\f';
  table['n'] = '\n';
  table['r'] = '\r';
  table['t'] = '\t';
  table['u'] = 'u';
  return table;
}();

// Bytes of the UTF-8 character whose first byte is `lead`; 1 for bytes that cannot start one.
constexpr std::size_t utf8_length(unsigned char lead) noexcept {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Four bytes read as a hexadecimal number; a leading '+' is a sign and the number is read from
// the three bytes after it. Nothing when a byte is not a hexadecimal digit.
std::optional<std::uint32_t> read_hex4(const char* p) noexcept {
  std::size_t i = p[0] == '+' ? 1 : 0;
  std::uint32_t number = 0;
  for (; i < 4; ++i) {
    const std::int8_t digit = hex_digit_values[static_cast<unsigned char>(p[i])];
    if (digit < 0) return std::nullopt;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  return number;
}

void append_utf8(SharedTextBuilder& out, std::uint32_t cp) noexcept {
  auto byte = [](std::uint32_t b) { return static_cast<char>(b); };
  if (cp < 0x80) {
    out.push_back(byte(cp));
  } else if (cp < 0x800) {
    out.push_back(byte(0xC0 | (cp >> 6)));
    out.push_back(byte(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(byte(0xE0 | (cp >> 12)));
    out.push_back(byte(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(byte(0xF0 | (cp >> 18)));
    out.push_back(byte(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(byte(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(byte(0x80 | (cp & 0x3F)));
  }
}

// Decodes the \u escape whose 'u' is at `u`; returns the bytes it used after the backslash
// (5, or 11 for a surrogate pair), or 0 when it cannot be decoded.
std::size_t decode_hex_escape(const char* u, const char* end, SharedTextBuilder& out) noexcept {
  if (end - u < 5) return 0;
  const std::optional<std::uint32_t> first = read_hex4(u + 1);
  if (!first) return 0;
  if (*first >= 0xDC00 && *first <= 0xDFFF) return 0;
  if (*first < 0xD800 || *first > 0xDBFF) {
    append_utf8(out, *first);
    return 5;
  }
  // The two bytes between the halves (normally a backslash and 'u') are skipped unexamined.
  if (end - u < 11) return 0;
  const std::optional<std::uint32_t> second = read_hex4(u + 7);
  if (!second || *second < 0xDC00 || *second > 0xDFFF) return 0;
  append_utf8(out, 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00));
  return 11;
}

}  // namespace

std::optional<SharedText> decode_escapes(std::string_view text) noexcept {
  // No escape makes its text longer, so the input's length bounds the result and the text is
  // built in place, in its final allocation.
  SharedTextBuilder out(text.size());
  const char* at = text.data();
  const char* const end = at + text.size();
  for (;;) {
    const auto* backslash =
        static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
    if (backslash == nullptr) {
      out.append({at, static_cast<std::size_t>(end - at)});
      return std::move(out).finish();
    }
    out.append({at, static_cast<std::size_t>(backslash - at)});
    const char* escape = backslash + 1;
    if (escape == end) return std::nullopt;
    const auto lead = static_cast<unsigned char>(*escape);
    const char meaning = escape_table[lead];
    if (meaning == 'u') {
      const std::size_t used = decode_hex_escape(escape, end, out);
      if (used == 0) return std::nullopt;
      at = escape + used;
    } else if (meaning != 0) {
      out.push_back(meaning);
      at = escape + 1;
    } else {
      const std::size_t length =
          std::min(utf8_length(lead), static_cast<std::size_t>(end - escape));
      out.append({escape, length});
      at = escape + length;
    }
  }
}

}  // namespace msgscan

// decode_escapes over arbitrary bytes: never longer than its input, the input itself when there is
// no backslash, and on well-formed UTF-8 the same result as a plain reference decoder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "parser/escape_decoding.h"

namespace {

using msgscan_fuzz::check;

// Reads four characters as hexadecimal in either case and gives nothing on any other character. A
// plus sign is accepted in the first place and leaves three digits, so "+041" gives 0x41. The
// caller must pass four characters, since the length is not tested here.
std::optional<std::uint32_t> hex4(std::string_view digits) {
  std::uint32_t number = 0;
  for (std::size_t i = digits[0] == '+' ? 1 : 0; i < 4; ++i) {
    const char c = digits[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
    number = number * 16 + digit;
  }
  return number;
}

// The width follows from the size of the code point: 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC
// and 0x1F600 becomes F0 9F 98 80. Surrogates are not rejected here; reference_decode keeps them
// out.
void append_utf8(std::string& out, std::uint32_t cp) {
  auto put = [&](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

// The decoding rules written out plainly, one escape at a time; for well-formed UTF-8 only.
std::optional<std::string> reference_decode(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t backslash = text.find('\\', at);
    // With no further backslash the rest is copied and decoding ends, so an empty text gives an
    // empty string, not a failure.
    if (backslash == std::string_view::npos) return out.append(text.substr(at));
    out.append(text.substr(at, backslash - at));
    const std::size_t after = backslash + 1;
    if (after == text.size()) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[after]);
    switch (c) {
      case 'b':
        out.push_back('\b');
        at = after + 1;
        continue;
      case 'f':
        out.push_back('\f');
        at = after + 1;
        continue;
      case 'n':
        out.push_back('\n');
        at = after + 1;
        continue;
      case 'r':
        out.push_back('\r');
        at = after + 1;
        continue;
      case 't':
        out.push_back('\t');
        at = after + 1;
        continue;
      case 'u':
        break;
      default: {
        // Any other escaped character stands for itself and loses only its backslash, as the
        // quote, the slash and the backslash do. The lead byte gives its width, so 0xE2 copies
        // three bytes; this is why sequences must be whole.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.append(text.substr(after, length));
        at = after + length;
        continue;
      }
    }
    const std::size_t digits = after + 1;
    // A character was found after the backslash, so digits is at most text.size() and the
    // subtraction cannot wrap.
    if (text.size() - digits < 4) return std::nullopt;
    const std::optional<std::uint32_t> first = hex4(text.substr(digits, 4));
    // A low half with no high half before it is a failure.
    if (!first || (*first >= 0xDC00 && *first <= 0xDFFF)) return std::nullopt;
    if (*first >= 0xD800 && *first <= 0xDBFF) {
      // Two bytes skipped unexamined, then the low half.
      if (text.size() - (digits + 4) < 6) return std::nullopt;
      const std::optional<std::uint32_t> second = hex4(text.substr(digits + 6, 4));
      if (!second || *second < 0xDC00 || *second > 0xDFFF) return std::nullopt;
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
      append_utf8(out, 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00));
      // Four digits, the two skipped bytes and four more digits make ten.
      at = digits + 10;
    } else {
      append_utf8(out, *first);
      at = digits + 4;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = msgscan_fuzz::as_text(data, size);
  const std::optional<msgscan::SharedText> decoded = msgscan::decode_escapes(text);
  // Holds for malformed input too, so it is tested before the UTF-8 condition.
  if (decoded) check(decoded->size() <= text.size(), "decoded text longer than its input");
  if (text.find('\\') == std::string_view::npos) {
    check(decoded && decoded->view() == text, "a text without backslash must decode to itself");
  }
  if (msgscan_fuzz::utf8_sequences_whole(text)) {
    const std::optional<std::string> expected = reference_decode(text);
    // Agreement on failure is tested first, because the next line reads *expected whenever decoded
    // has a value.
    check(decoded.has_value() == expected.has_value(), "decodes where the reference fails or back");
    if (decoded) check(decoded->view() == *expected, "decoded bytes differ from the reference");
  }
  return 0;
}

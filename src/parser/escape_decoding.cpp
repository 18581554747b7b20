/*
 * Turns the backslash escapes of a value into UTF-8 text. One loop copies the run up to each
 * backslash whole, has read_json_escape interpret the escape, appends its result and resumes after
 * it. The three entry points share that loop and differ in how they allocate the block and whether
 * a lone surrogate fails. A failed decode leaves a partial builder, which they drop without
 * calling finish().
 */
#include "parser/escape_decoding.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "parser/json_escape.h"

namespace msgscan {
namespace {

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

// Into `out`, which has room for text.size() bytes; false when an escape cannot be read.
// `lone_replaced`: a lone surrogate's escape gives U+FFFD (three bytes for its six).
bool decode_into(std::string_view text, SharedTextBuilder& out,
                 bool lone_replaced = false) noexcept {
  const char* at = text.data();
  const char* const end = at + text.size();
  for (;;) {
    const auto* backslash =
        static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
    if (backslash == nullptr) {
      out.append({at, static_cast<std::size_t>(end - at)});
      return true;
    }
    out.append({at, static_cast<std::size_t>(backslash - at)});
    const JsonEscape escape = read_json_escape(backslash, end);
    switch (escape.meaning) {
      case JsonEscape::Meaning::unreadable:
        if (!lone_replaced || !json_lone_surrogate(backslash, end)) return false;
        append_utf8(out, 0xFFFD);
        at = backslash + 6;
        continue;
      case JsonEscape::Meaning::code_point:
        append_utf8(out, escape.code_point);
        break;
      case JsonEscape::Meaning::itself:
        out.append({backslash + 1, static_cast<std::size_t>(escape.next - (backslash + 1))});
        break;
    }
    at = escape.next;
  }
}

}  // namespace

// No escape makes its text longer, so the input's length bounds the result and the text is built
// in place, in its final allocation.
std::optional<SharedText> decode_escapes(std::string_view text) noexcept {
  SharedTextBuilder out(text.size());
  if (!decode_into(text, out)) return std::nullopt;
  return std::move(out).finish();
}

Result<SharedText, DecodeFailure> try_decode_escapes(std::string_view text) noexcept {
  SharedTextBuilder out(text.size(), std::nothrow);
  // Must come before decode_into, which appends without checking for a block.
  if (!out.has_block()) return DecodeFailure::out_of_memory;
  if (!decode_into(text, out)) return DecodeFailure::unreadable;
  return std::move(out).finish();
}

Result<SharedText, DecodeFailure> try_decode_escapes_lone_replaced(std::string_view text) noexcept {
  SharedTextBuilder out(text.size(), std::nothrow);
  if (!out.has_block()) return DecodeFailure::out_of_memory;
  if (!decode_into(text, out, true)) return DecodeFailure::unreadable;
  return std::move(out).finish();
}

}  // namespace msgscan

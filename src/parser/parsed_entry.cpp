#include "parser/parsed_entry.h"

#include <utility>

#include "parser/escape_decoding.h"

namespace msgscan {

std::optional<ParsedEntry> build_parsed_entry(std::string_view key, std::string_view value,
                                              bool has_escape, std::uint64_t line,
                                              std::uint64_t col) noexcept {
  // The value comes first so that a value that fails to decode costs no key text. The record is
  // built in place in the result: no text is moved on the common path.
  std::optional<ParsedEntry> message;
  if (!has_escape) {
    SharedText value_text = SharedText::copy_of(value);
    message.emplace(ParsedEntry{SharedText::copy_of(key), std::move(value_text),
                                static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(col)});
    return message;
  }
  std::optional<SharedText> decoded = decode_escapes(value);
  if (!decoded) return message;
  message.emplace(ParsedEntry{SharedText::copy_of(key), std::move(*decoded),
                              static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(col)});
  return message;
}

}  // namespace msgscan

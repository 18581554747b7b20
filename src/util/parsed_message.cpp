#include "util/parsed_message.h"

#include <utility>

#include "util/escape_decoding.h"

namespace msgscan {

std::optional<ParsedMessage> build_parsed_message(std::string_view key, std::string_view value,
                                                  bool has_escape, std::uint64_t line,
                                                  std::uint64_t col) noexcept {
  // The value comes first so that a value that fails to decode costs no key text.
  std::optional<SharedText> value_text =
      has_escape ? decode_escapes(value) : SharedText::copy_of(value);
  if (!value_text) return std::nullopt;
  return ParsedMessage{SharedText::copy_of(key), std::move(*value_text),
                       static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(col)};
}

}  // namespace msgscan

#pragma once
// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates (U+D800 to U+DFFF),
// nothing above U+10FFFF, no truncated sequence at the end.

#include <string_view>

namespace msgscan::napi {

bool is_valid_utf8(std::string_view bytes) noexcept;

}  // namespace msgscan::napi

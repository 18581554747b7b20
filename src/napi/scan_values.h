#pragma once
// A string made from UTF-8 bytes, the way the scans hand their texts to JavaScript.

#include <node_api.h>

#include <cstdint>
#include <string_view>

#include "napi/module_error.h"
#include "util/growable_buffer.h"

namespace msgscan::napi {

// `bytes` (UTF-8; `ascii` when no byte is 0x80 or more) as a string: Latin-1 when ASCII, which
// the host copies fastest; otherwise UTF-16 units made in `units`, which it copies as they are
// (its own UTF-8 decoding is several times slower). `reason` names a failed host call.
Result<napi_value, Failure> string_from_utf8(napi_env env, std::string_view bytes, bool ascii,
                                             GrowableBuffer<char16_t>& units,
                                             std::string_view reason) noexcept;

}  // namespace msgscan::napi

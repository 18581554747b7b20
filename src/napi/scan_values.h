#pragma once
// The values the scans hand to JavaScript in bulk: a string made from UTF-8 bytes, and one
// Uint32Array made from several runs of numbers laid end to end.

#include <node_api.h>

#include <cstdint>
#include <initializer_list>
#include <span>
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

// The runs of `parts` one after another in one Uint32Array; `what` names it in a failure.
ModuleResult<napi_value> uint32_array(napi_env env,
                                      std::initializer_list<std::span<const std::uint32_t>> parts,
                                      std::string_view what) noexcept;

}  // namespace msgscan::napi

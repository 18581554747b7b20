#pragma once
// The pieces every exported function of the module is made of: the function value itself, made
// at registration, and its first argument, fetched at each call.

#include <node_api.h>

#include <string_view>

#include "napi/module_error.h"

namespace msgscan::napi {

// A JavaScript function named `name` (a zero-terminated literal) that calls `callback`; a failure
// carries `reason`.
ModuleResult<napi_value> make_function(napi_env env, std::string_view name, napi_callback callback,
                                       std::string_view reason) noexcept;

// The call's first argument (undefined when none was passed). The host is asked for two argument
// slots and the receiver; the rest is ignored.
Result<napi_value, Failure> first_argument(napi_env env, napi_callback_info info) noexcept;

}  // namespace msgscan::napi

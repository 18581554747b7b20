#include "napi/function_parts.h"

#include <array>
#include <cstddef>
#include <utility>

#include "napi/host_api.h"

namespace msgscan::napi {

ModuleResult<napi_value> make_function(napi_env env, std::string_view name, napi_callback callback,
                                       std::string_view reason) noexcept {
  napi_value function = nullptr;
  MSGSCAN_TRY(
      host<"napi_create_function">(env, name.data(), name.size(), callback, nullptr, &function),
      reason);
  return function;
}

Result<napi_value, Failure> first_argument(napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 2;
  std::array<napi_value, 2> arguments{};
  napi_value receiver = nullptr;
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, arguments.data(), &receiver, nullptr),
              "Failed to initialize napi function call.");
  return arguments[0];
}

}  // namespace msgscan::napi

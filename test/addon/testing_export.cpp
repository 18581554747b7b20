// The test addon's extra export `testing`: failCall(name, status, {after, times, throwFirst})
// makes the named host function fail (after letting `after` calls through, for `times` calls,
// optionally with a JavaScript error thrown first, as when JavaScript code run by the host
// throws); reset() disarms every function; forgetConstructors() empties the calling thread's
// constructor registry; unload(name) puts the substitute of a function the host lacks in its
// slot (until the next registration resolves the table again); allocatorUsage() reads the
// allocator: {committedKiB, peakCommittedKiB, threadBlocks, threadBlockKiB}, or undefined under
// the system allocator. Its own host calls are never failed.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "allocator_usage.h"
#include "host_faults.h"
#include "napi/constructor_registry.h"
#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/registration.h"

namespace msgscan::napi {
namespace {

napi_value throw_usage(napi_env env, const char* message) noexcept {
  host<"napi_throw_error">(env, "ERR_TESTING_USAGE", message);
  return nullptr;
}

// An optional numeric or boolean member of the options object; `fallback` when absent.
template <class T>
T option(napi_env env, napi_value options, const char* name, T fallback) noexcept {
  napi_valuetype type = napi_undefined;
  host<"napi_typeof">(env, options, &type);
  if (type != napi_object) return fallback;
  napi_value member = nullptr;
  host<"napi_get_named_property">(env, options, name, &member);
  host<"napi_typeof">(env, member, &type);
  if (type == napi_undefined) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    bool value = fallback;
    host<"napi_get_value_bool">(env, member, &value);
    return value;
  } else {
    std::uint32_t value = fallback;
    host<"napi_get_value_uint32">(env, member, &value);
    return value;
  }
}

// The name a JavaScript string gives, in `text`; false when it is none.
bool read_name(napi_env env, napi_value name, std::array<char, 64>& text,
               std::string_view& view) noexcept {
  std::size_t size = 0;
  if (failed(host<"napi_get_value_string_utf8">(env, name, text.data(), text.size(), &size))) {
    return false;
  }
  view = {text.data(), size};
  return true;
}

napi_value fail_call(napi_env env, napi_callback_info info) noexcept {
  const OwnHostCalls own;
  std::size_t count = 3;
  std::array<napi_value, 3> arguments{};
  host<"napi_get_cb_info">(env, info, &count, arguments.data(), nullptr, nullptr);
  std::int32_t status = 0;
  if (failed(host<"napi_get_value_int32">(env, arguments[1], &status))) {
    return throw_usage(env, "failCall(name, status, options): status must be a number");
  }
  const auto after = option<std::uint32_t>(env, arguments[2], "after", 0);
  const auto times = option<std::uint32_t>(env, arguments[2], "times", 1);
  const auto throw_first = option<bool>(env, arguments[2], "throwFirst", false);

  std::array<char, 64> text{};
  std::string_view name;
  if (!read_name(env, arguments[0], text, name) ||
      !arm_host_fault(name, status, after, times, throw_first)) {
    return throw_usage(env, "failCall: name must name a function of the host table");
  }
  return nullptr;
}

napi_value unload(napi_env env, napi_callback_info info) noexcept {
  const OwnHostCalls own;
  std::size_t count = 1;
  napi_value argument = nullptr;
  host<"napi_get_cb_info">(env, info, &count, &argument, nullptr, nullptr);
  std::array<char, 64> text{};
  std::string_view name;
  bool found = false;
  if (read_name(env, argument, text, name)) {
    host_api.for_each([&](auto& function) {
      if (function.name() == name) {
        function.install(nullptr);
        found = true;
      }
    });
  }
  if (!found) return throw_usage(env, "unload: name must name a function of the host table");
  return nullptr;
}

napi_value reset(napi_env, napi_callback_info) noexcept {
  clear_host_faults();
  return nullptr;
}

napi_value forget_constructors(napi_env, napi_callback_info) noexcept {
  install_constructors({});
  return nullptr;
}

napi_value allocator_usage(napi_env env, napi_callback_info) noexcept {
  const OwnHostCalls own;
  AllocatorUsage usage;
  napi_value result = nullptr;
  if (!read_allocator_usage(usage)) {
    host<"napi_get_undefined">(env, &result);
    return result;
  }
  host<"napi_create_object">(env, &result);
  const auto set = [&](const char* name, std::size_t amount) {
    napi_value number = nullptr;
    host<"napi_create_uint32">(env, static_cast<std::uint32_t>(amount), &number);
    host<"napi_set_named_property">(env, result, name, number);
  };
  set("committedKiB", usage.committed / 1024);
  set("peakCommittedKiB", usage.peak_committed / 1024);
  set("threadBlocks", usage.thread_blocks);
  set("threadBlockKiB", usage.thread_block_bytes / 1024);
  return result;
}

ModuleResult<napi_value> create_testing(napi_env env) noexcept {
  const OwnHostCalls own;
  napi_value testing = nullptr;
  MSGSCAN_TRY(host<"napi_create_object">(env, &testing), "Failed to create `testing`");
  struct Method {
    const char* name;
    napi_callback callback;
  };
  for (const Method method :
       {Method{"failCall", fail_call}, Method{"reset", reset},
        Method{"forgetConstructors", forget_constructors}, Method{"unload", unload},
        Method{"allocatorUsage", allocator_usage}}) {
    napi_value function = nullptr;
    host<"napi_create_function">(env, method.name, std::strlen(method.name), method.callback,
                                 nullptr, &function);
    host<"napi_set_named_property">(env, testing, method.name, function);
  }
  return testing;
}

}  // namespace

ExportEntry extra_export() noexcept {
  return value_export("testing", create_testing);
}
}  // namespace msgscan::napi

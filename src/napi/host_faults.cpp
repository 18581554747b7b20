// The test addon's extra export `testing`: failCall(name, status, {after, times, throwFirst})
// makes the named host function fail (after letting `after` calls through, for `times` calls,
// optionally with a JavaScript error thrown first, as when JavaScript code run by the host
// throws); reset() disarms every function; forgetConstructors() empties the calling thread's
// constructor registry; unload(name) puts the substitute of a function the host lacks in its
// slot (until the next registration resolves the table again); allocatorUsage() reads the
// allocator: {committedKiB, peakCommittedKiB, threadBlocks, threadBlockKiB}, or undefined under
// the system allocator. Compiled only into the test addon (MSGSCAN_HOST_FAULTS=1); its own host
// calls bypass the injected faults.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/registration.h"
#include "util/allocator.h"

namespace msgscan::napi {

static_assert(host_faults_enabled, "host_faults.cpp belongs to the test addon only");

namespace {

template <HostName Name, class... Args>
napi_status real(Args&&... args) noexcept {
  return host_api.get<Name>().real(static_cast<Args&&>(args)...);
}

napi_value throw_usage(napi_env env, const char* message) noexcept {
  real<"napi_throw_error">(env, "ERR_TESTING_USAGE", message);
  return nullptr;
}

// An optional numeric or boolean member of the options object; `fallback` when absent.
template <class T>
T option(napi_env env, napi_value options, const char* name, T fallback) noexcept {
  napi_valuetype type = napi_undefined;
  real<"napi_typeof">(env, options, &type);
  if (type != napi_object) return fallback;
  napi_value member = nullptr;
  real<"napi_get_named_property">(env, options, name, &member);
  real<"napi_typeof">(env, member, &type);
  if (type == napi_undefined) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    bool value = fallback;
    real<"napi_get_value_bool">(env, member, &value);
    return value;
  } else {
    std::uint32_t value = fallback;
    real<"napi_get_value_uint32">(env, member, &value);
    return value;
  }
}

// Runs change(function) on the table entry named by `name`; false when there is none.
template <class Change>
bool change_entry(napi_env env, napi_value name, Change&& change) noexcept {
  std::array<char, 64> text{};
  std::size_t size = 0;
  if (real<"napi_get_value_string_utf8">(env, name, text.data(), text.size(), &size) != napi_ok) {
    return false;
  }
  bool found = false;
  host_api.for_each([&](auto& function) {
    if (function.name() == std::string_view(text.data(), size)) {
      change(function);
      found = true;
    }
  });
  return found;
}

napi_value fail_call(napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 3;
  std::array<napi_value, 3> arguments{};
  real<"napi_get_cb_info">(env, info, &count, arguments.data(), nullptr, nullptr);
  std::int32_t status = 0;
  if (real<"napi_get_value_int32">(env, arguments[1], &status) != napi_ok) {
    return throw_usage(env, "failCall(name, status, options): status must be a number");
  }
  const auto after = option<std::uint32_t>(env, arguments[2], "after", 0);
  const auto times = option<std::uint32_t>(env, arguments[2], "times", 1);
  const auto throw_first = option<bool>(env, arguments[2], "throwFirst", false);

  if (!change_entry(env, arguments[0], [&](auto& function) {
        function.faults().arm(status, after, times, throw_first);
      })) {
    return throw_usage(env, "failCall: name must name a function of the host table");
  }
  return nullptr;
}

napi_value unload(napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 1;
  napi_value name = nullptr;
  real<"napi_get_cb_info">(env, info, &count, &name, nullptr, nullptr);
  if (!change_entry(env, name, [](auto& function) { function.install(nullptr); })) {
    return throw_usage(env, "unload: name must name a function of the host table");
  }
  return nullptr;
}

napi_value reset(napi_env, napi_callback_info) noexcept {
  host_api.for_each([](auto& function) { function.faults().clear(); });
  return nullptr;
}

napi_value forget_constructors_callback(napi_env, napi_callback_info) noexcept {
  forget_constructors();
  return nullptr;
}

napi_value allocator_usage(napi_env env, napi_callback_info) noexcept {
  AllocatorUsage usage;
  napi_value result = nullptr;
  if (!read_allocator_usage(usage)) {
    real<"napi_get_undefined">(env, &result);
    return result;
  }
  real<"napi_create_object">(env, &result);
  const auto set = [&](const char* name, std::size_t amount) {
    napi_value number = nullptr;
    real<"napi_create_uint32">(env, static_cast<std::uint32_t>(amount), &number);
    real<"napi_set_named_property">(env, result, name, number);
  };
  set("committedKiB", usage.committed / 1024);
  set("peakCommittedKiB", usage.peak_committed / 1024);
  set("threadBlocks", usage.thread_blocks);
  set("threadBlockKiB", usage.thread_block_bytes / 1024);
  return result;
}

ModuleResult<napi_value> create_testing(napi_env env) noexcept {
  napi_value testing = nullptr;
  if (MaybeError failure =
          require_ok(real<"napi_create_object">(env, &testing), "Failed to create `testing`")) {
    return std::move(*failure);
  }
  struct Method {
    const char* name;
    napi_callback callback;
  };
  for (const Method method :
       {Method{"failCall", fail_call}, Method{"reset", reset},
        Method{"forgetConstructors", forget_constructors_callback}, Method{"unload", unload},
        Method{"allocatorUsage", allocator_usage}}) {
    napi_value function = nullptr;
    real<"napi_create_function">(env, method.name, std::strlen(method.name), method.callback,
                                 nullptr, &function);
    real<"napi_set_named_property">(env, testing, method.name, function);
  }
  return testing;
}

[[maybe_unused]] const bool testing_declared = [] {
  declare_function({"testing", create_testing});
  return true;
}();

}  // namespace

void throw_injected_exception(napi_env env, std::string_view function_name) noexcept {
  constexpr std::string_view prefix = "injected failure of ";
  std::array<char, 128> message{};
  std::memcpy(message.data(), prefix.data(), prefix.size());
  const std::size_t size = std::min(function_name.size(), message.size() - prefix.size() - 1);
  std::memcpy(message.data() + prefix.size(), function_name.data(), size);
  real<"napi_throw_error">(env, "INJECTED", message.data());
}

}  // namespace msgscan::napi

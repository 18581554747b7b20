#pragma once
// The Node-API functions this module calls, held in one process-wide table.
//
// Nothing links against the host's symbols: resolve_host_api() looks every function up by name
// in the running process (dlopen of the null path, dlsym) at the start of each registration and
// stores its address. A function the host lacks keeps a substitute that writes
// "Node-API symbol NAME has not been loaded" to standard error and returns napi_ok without
// writing its outputs, so callers always preset their outputs. Types come from the host's own
// headers (decltype of each declaration); the declarations are never called directly.
//
// Call sites name the function as a template argument, checked at compile time:
//   napi_status status = host<"napi_get_global">(env, &global);
// Each slot is atomic because registrations on other threads rewrite it (with the same address)
// while calls go on; a relaxed load costs no more than a plain one.
//
// The one seam for tests: the test addon (test/addon) compiles these same sources with
// MSGSCAN_HOST_HOOK=1 and defines intercept_host_call; there every call asks it first, and it may
// answer with a status in place of the host. The shipped library never refers to it.

#include <node_api.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "napi/raw_status.h"

namespace msgscan::napi {

// A function name as a template argument.
template <std::size_t N>
struct HostName {
  char text[N];
  constexpr HostName(const char (&name)[N]) noexcept { std::copy_n(name, N, text); }
  constexpr std::string_view view() const noexcept { return {text, N - 1}; }
};

#if defined(MSGSCAN_HOST_HOOK) && MSGSCAN_HOST_HOOK
inline constexpr bool host_calls_hooked = true;
#else
inline constexpr bool host_calls_hooked = false;
#endif

// The status to return in place of calling the host function `name`, or nothing to call it.
// Defined by the test addon only.
std::optional<napi_status> intercept_host_call(std::string_view name, napi_env env) noexcept;

// Writes the substitute's line; the name is a zero-terminated literal.
void report_missing_host_function(std::string_view name) noexcept;

template <HostName Name, class Pointer>
class HostFunction;

// Every function of the table takes the environment first.
template <HostName Name, class... Args>
class HostFunction<Name, napi_status (*)(napi_env, Args...)> {
 public:
  static constexpr std::string_view name() noexcept { return Name.view(); }

  napi_status operator()(napi_env env, Args... args) const noexcept {
    if constexpr (host_calls_hooked) {
      if (const std::optional<napi_status> answer = intercept_host_call(name(), env)) {
        return *answer;
      }
    }
    return status_from_host(pointer_.load(std::memory_order_relaxed)(env, args...));
  }

  // `address` is what dlsym found, or null. The function is called as returning the integer
  // its enum is passed as (raw_status.h).
  void install(void* address) noexcept {
    pointer_.store(address != nullptr ? reinterpret_cast<RawPointer>(address) : &substitute,
                   std::memory_order_relaxed);
  }

 private:
  using RawPointer = RawStatus (*)(napi_env, Args...);

  static RawStatus substitute(napi_env, Args...) noexcept {
    report_missing_host_function(name());
    return napi_ok;
  }

  std::atomic<RawPointer> pointer_{&substitute};
};

template <class... Functions>
class HostTable {
 public:
  template <HostName Name>
  auto& get() noexcept {
    return std::get<index_of(Name.view())>(functions_);
  }

  // Calls visit(function) for every entry, in table order.
  template <class Visit>
  void for_each(Visit&& visit) noexcept {
    std::apply([&](auto&... function) { (visit(function), ...); }, functions_);
  }

 private:
  static consteval std::size_t index_of(std::string_view name) {
    constexpr std::array<std::string_view, sizeof...(Functions)> names{Functions::name()...};
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) name_is_not_in_the_host_table();
    return static_cast<std::size_t>(found - names.begin());
  }
  // Never defined: reaching it makes the lookup above fail to compile.
  static void name_is_not_in_the_host_table();

  std::tuple<Functions...> functions_;
};

using HostApi = HostTable<
    HostFunction<"napi_create_function", decltype(&::napi_create_function)>,
    HostFunction<"napi_define_class", decltype(&::napi_define_class)>,
    HostFunction<"napi_set_named_property", decltype(&::napi_set_named_property)>,
    HostFunction<"napi_get_named_property", decltype(&::napi_get_named_property)>,
    HostFunction<"napi_create_reference", decltype(&::napi_create_reference)>,
    HostFunction<"napi_get_reference_value", decltype(&::napi_get_reference_value)>,
    HostFunction<"napi_reference_unref", decltype(&::napi_reference_unref)>,
    HostFunction<"napi_delete_reference", decltype(&::napi_delete_reference)>,
    HostFunction<"napi_get_cb_info", decltype(&::napi_get_cb_info)>,
    HostFunction<"napi_new_instance", decltype(&::napi_new_instance)>,
    HostFunction<"napi_wrap", decltype(&::napi_wrap)>,
    HostFunction<"napi_unwrap", decltype(&::napi_unwrap)>,
    HostFunction<"napi_create_string_utf8", decltype(&::napi_create_string_utf8)>,
    HostFunction<"napi_create_uint32", decltype(&::napi_create_uint32)>,
    HostFunction<"napi_get_value_uint32", decltype(&::napi_get_value_uint32)>,
    HostFunction<"napi_get_value_int32", decltype(&::napi_get_value_int32)>,
    HostFunction<"napi_get_value_bool", decltype(&::napi_get_value_bool)>,
    HostFunction<"napi_get_undefined", decltype(&::napi_get_undefined)>,
    HostFunction<"napi_typeof", decltype(&::napi_typeof)>,
    HostFunction<"napi_get_value_string_utf8", decltype(&::napi_get_value_string_utf8)>,
    HostFunction<"napi_coerce_to_string", decltype(&::napi_coerce_to_string)>,
    HostFunction<"napi_coerce_to_object", decltype(&::napi_coerce_to_object)>,
    HostFunction<"napi_strict_equals", decltype(&::napi_strict_equals)>,
    HostFunction<"napi_get_global", decltype(&::napi_get_global)>,
    HostFunction<"napi_call_function", decltype(&::napi_call_function)>,
    HostFunction<"napi_create_object", decltype(&::napi_create_object)>,
    HostFunction<"napi_create_array", decltype(&::napi_create_array)>,
    HostFunction<"napi_set_element", decltype(&::napi_set_element)>,
    HostFunction<"napi_create_error", decltype(&::napi_create_error)>,
    HostFunction<"napi_throw", decltype(&::napi_throw)>,
    HostFunction<"napi_throw_error", decltype(&::napi_throw_error)>,
    HostFunction<"napi_is_error", decltype(&::napi_is_error)>,
    HostFunction<"napi_is_exception_pending", decltype(&::napi_is_exception_pending)>,
    HostFunction<"napi_get_and_clear_last_exception",
                 decltype(&::napi_get_and_clear_last_exception)>,
    HostFunction<"napi_create_threadsafe_function", decltype(&::napi_create_threadsafe_function)>,
    HostFunction<"napi_unref_threadsafe_function", decltype(&::napi_unref_threadsafe_function)>,
    HostFunction<"napi_get_value_string_utf16", decltype(&::napi_get_value_string_utf16)>,
    HostFunction<"napi_get_typedarray_info", decltype(&::napi_get_typedarray_info)>,
    HostFunction<"napi_create_arraybuffer", decltype(&::napi_create_arraybuffer)>,
    HostFunction<"napi_create_typedarray", decltype(&::napi_create_typedarray)>,
    HostFunction<"napi_create_array_with_length", decltype(&::napi_create_array_with_length)>,
    HostFunction<"napi_create_string_latin1", decltype(&::napi_create_string_latin1)>,
    HostFunction<"napi_create_string_utf16", decltype(&::napi_create_string_utf16)>,
    HostFunction<"napi_get_boolean", decltype(&::napi_get_boolean)>,
    HostFunction<"napi_get_instance_data", decltype(&::napi_get_instance_data)>,
    HostFunction<"napi_set_instance_data", decltype(&::napi_set_instance_data)>>;

// The process-wide table; every slot starts at its substitute.
extern constinit HostApi host_api;

// Looks every function of the table up in the running process. A process whose global symbol
// namespace cannot be opened is beyond repair: that ends it.
void resolve_host_api() noexcept;

template <HostName Name, class... Args>
napi_status host(Args&&... args) noexcept {
  return host_api.get<Name>()(static_cast<Args&&>(args)...);
}

}  // namespace msgscan::napi

#pragma once
// Failure: the cheap record of a failed step, its status and a fixed reason (a literal, or a text
// that outlives the record). It is small and builds nothing, so the per-entry and per-field paths
// carry it; it becomes a ModuleError (module_error.h) only where it is thrown or where a built
// message, a cause or a captured value is needed.
//
// MSGSCAN_TRY passes a failure up to the caller, in one line, whatever the step:
//   MSGSCAN_TRY(host<"napi_create_array">(env, &array), "Failed to create napi Array");
//   MSGSCAN_TRY(text);  // a Result, or an optional failure held for later
// and the caller's own result takes it (a Failure converts into a ModuleError on the way).

#include <node_api.h>

#include <optional>
#include <string_view>
#include <utility>

#include "napi/status_code.h"
#include "util/result.h"

namespace msgscan::napi {

struct Failure {
  constexpr Failure(StatusCode code, std::string_view why) noexcept : status(code), reason(why) {}
  // A failed host call (failed(status)).
  constexpr Failure(napi_status failed_status, std::string_view why) noexcept
      : status(status_code(failed_status)), reason(why) {}

  StatusCode status;
  std::string_view reason;
};

// What MSGSCAN_TRY looks at: the failure of a step, or nothing when it succeeded.
constexpr std::optional<Failure> failure_of(napi_status status, std::string_view reason) noexcept {
  if (!failed(status)) [[likely]] {
    return std::nullopt;
  }
  return Failure(status, reason);
}

template <class T, class E>
constexpr E* failure_of(Result<T, E>& result) noexcept {
  return result.ok() ? nullptr : &result.error();
}

template <class E>
constexpr E* failure_of(std::optional<E>& failure) noexcept {
  return failure ? &*failure : nullptr;
}

}  // namespace msgscan::napi

// A macro, because only a macro can return from the function it is used in (Node-API's own
// layer does the same with its STATUS_CALL).
#define MSGSCAN_TRY(...)                                                                      \
  do {                                                                                        \
    if (auto&& msgscan_failure_ = ::msgscan::napi::failure_of(__VA_ARGS__); msgscan_failure_) \
        [[unlikely]] {                                                                        \
      return std::move(*msgscan_failure_);                                                    \
    }                                                                                         \
  } while (false)

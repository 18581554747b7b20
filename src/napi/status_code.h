#pragma once
// The status of a failure as JavaScript sees it: Node-API's napi_status values 0 to 22 by their
// names, 1024 ("Unknown") for any other value a host may return, and the module's own
// memory_allocation_failed under Node's code for it. The name is what a thrown error carries as
// its `code`.

#include <node_api.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace msgscan::napi {

enum class StatusCode : std::uint32_t {
  ok = 0,
  invalid_arg = 1,
  object_expected = 2,
  string_expected = 3,
  name_expected = 4,
  function_expected = 5,
  number_expected = 6,
  boolean_expected = 7,
  array_expected = 8,
  generic_failure = 9,
  pending_exception = 10,
  cancelled = 11,
  escape_called_twice = 12,
  handle_scope_mismatch = 13,
  callback_scope_mismatch = 14,
  queue_full = 15,
  closing = 16,
  bigint_expected = 17,
  date_expected = 18,
  arraybuffer_expected = 19,
  detachable_arraybuffer_expected = 20,
  would_deadlock = 21,
  no_external_buffers_allowed = 22,
  unknown = 1024,
  // Not a host status: memory the module asked for was not to be had.
  memory_allocation_failed = 1025,
};

inline constexpr std::array<std::string_view, 23> status_names{
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
};

constexpr std::string_view status_name(StatusCode code) noexcept {
  if (code == StatusCode::memory_allocation_failed) return "ERR_MEMORY_ALLOCATION_FAILED";
  const auto index = static_cast<std::uint32_t>(code);
  return index < status_names.size() ? status_names[index] : "Unknown";
}

// Whether a host call failed: any status but napi_ok. The one test of a status.
constexpr bool failed(napi_status status) noexcept {
  return status != napi_ok;
}

// The code of the same value for 0 to 22; "Unknown" for anything else.
constexpr StatusCode status_code(napi_status status) noexcept {
  // The host may return values the headers do not name: look at the plain integer.
  const auto value = static_cast<std::int64_t>(status);
  return value >= 0 && value < static_cast<std::int64_t>(status_names.size())
             ? static_cast<StatusCode>(value)
             : StatusCode::unknown;
}

}  // namespace msgscan::napi

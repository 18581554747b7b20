#pragma once
// ModuleError: the record of one failure on its way back to the JavaScript-facing entry point
// that started the work, where throw_to_js makes the host throw it. Failures with a fixed reason
// travel as the cheaper Failure (failure.h) and become a record here.
//
// A record has one owner at a time and moves along the return path. It holds a status, a reason
// (the message, possibly empty), optionally a cause (another record, so that records form a
// chain) and optionally a captured JavaScript value: a reference (count 1) made by
// capture_exception in one environment, on that environment's thread. to_js_error and
// throw_to_js consume a record; any record dropped otherwise is disposed of by release_error,
// which its destructor runs, so a captured reference is lowered exactly once on every path.

#include <node_api.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "napi/failure.h"
#include "napi/status_code.h"
#include "util/allocator.h"
#include "util/result.h"

namespace msgscan::napi {

using ErrorText = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

// A reference to a caught JavaScript value. Node-API (before version 10) refuses references to
// most primitives, so such a value is held boxed: the reference is to a new object whose
// property "value" is the caught value. Dropping the holder lowers the count (deleting the
// reference at 0) and only writes a line to standard error when that fails.
class CapturedValue {
 public:
  CapturedValue(napi_env env, napi_ref reference, bool boxed) noexcept
      : env_(env), reference_(reference), boxed_(boxed) {}
  CapturedValue(CapturedValue&& other) noexcept;
  CapturedValue& operator=(CapturedValue&& other) noexcept;
  ~CapturedValue();

  napi_env env() const noexcept { return env_; }
  bool boxed() const noexcept { return boxed_; }
  // Hands the reference over; this holder is left empty.
  napi_ref take() noexcept;

 private:
  void release() noexcept;
  napi_env env_;
  napi_ref reference_;
  bool boxed_;
};

struct ModuleError;

struct CauseDeleter {
  void operator()(ModuleError* cause) const noexcept;
};
using ErrorCause = std::unique_ptr<ModuleError, CauseDeleter>;

struct ModuleError {
  ModuleError(StatusCode status, std::string_view reason) noexcept;
  // Out of line, so that success paths carry none of it.
  [[gnu::cold]] ModuleError(const Failure& failure) noexcept;

  StatusCode status;
  ErrorText reason;
  ErrorCause cause;
  std::optional<CapturedValue> captured;
};

template <class T>
using ModuleResult = Result<T, ModuleError>;

ErrorCause make_cause(ModuleError&& error) noexcept;

// A record holding `value` (status GenericFailure, reason: the value as a string, cause: the
// value's `cause` property, captured the same way). The chain of causes is followed to at most
// max_captured_depth records and stops at a value already in it, so cyclic or endless chains end.
inline constexpr std::size_t max_captured_depth = 32;
ModuleError capture_exception(napi_env env, napi_value value) noexcept;

// The value to throw for the record: a captured Error object itself, otherwise a new Error with
// the record's reason as message, its status name as `code` and its cause chain as `cause`.
napi_value to_js_error(ModuleError&& error, napi_env env) noexcept;

// Makes the host throw the record, unless an exception is already pending there: that one wins
// and the record is only disposed of.
void throw_to_js(ModuleError&& error, napi_env env) noexcept;

void release_error(ModuleError&& error) noexcept;

// Throws the record (throw_to_js) and gives no value: the failure end of a callback.
[[gnu::cold]] napi_value throw_and_return_nothing(ModuleError&& error, napi_env env) noexcept;

// The end of every JavaScript-facing callback: the value, or, after throwing the error (a
// ModuleError, or a Failure made into one), no value.
template <class E>
napi_value value_or_throw(napi_env env, Result<napi_value, E>&& result) noexcept {
  if (result.ok()) [[likely]] {
    return result.value();
  }
  return throw_and_return_nothing(ModuleError(std::move(result.error())), env);
}

}  // namespace msgscan::napi

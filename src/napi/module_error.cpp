#include "napi/module_error.h"

#include <array>
#include <new>
#include <span>
#include <utility>

#include "napi/host_api.h"
#include "napi/stderr_line.h"
#include "napi/text_conversion.h"
#include "util/fatal.h"

namespace msgscan::napi {
namespace {

// Gives a reference up: lowers its count and deletes it once the count is 0 (also when lowering
// failed: a failed call leaves the count at 0). report(what, status) hears of each step that
// fails, as it fails; `what` names the step.
template <class Report>
void release_reference(napi_env env, napi_ref reference, Report&& report) noexcept {
  std::uint32_t count = 0;
  if (const napi_status status = host<"napi_reference_unref">(env, reference, &count);
      failed(status)) {
    report("unref error reference failed: ", status);
  }
  if (count != 0) return;
  if (const napi_status status = host<"napi_delete_reference">(env, reference); failed(status)) {
    report("delete error reference failed: ", status);
  }
}

// Reads the captured value and gives the reference up. False when one of the host calls failed.
bool take_captured_value(napi_env env, CapturedValue& captured, napi_value& value) noexcept {
  const bool boxed = captured.boxed();
  const napi_ref reference = captured.take();
  value = nullptr;
  bool all_ok = !failed(host<"napi_get_reference_value">(env, reference, &value));
  if (boxed) {
    napi_value box = std::exchange(value, nullptr);
    all_ok = all_ok && !failed(host<"napi_get_named_property">(env, box, "value", &value));
  }
  release_reference(env, reference, [&](std::string_view, napi_status) { all_ok = false; });
  return all_ok;
}

// A reference (count 1) to `value`, boxed when the host refuses a direct one; the status of the
// direct attempt when neither works.
Result<CapturedValue, Failure> capture_value(napi_env env, napi_value value) noexcept {
  napi_ref reference = nullptr;
  const napi_status direct = host<"napi_create_reference">(env, value, 1, &reference);
  if (!failed(direct)) return CapturedValue(env, reference, false);
  napi_value box = nullptr;
  if (!failed(host<"napi_create_object">(env, &box)) &&
      !failed(host<"napi_set_named_property">(env, box, "value", value)) &&
      !failed(host<"napi_create_reference">(env, box, 1, &reference))) {
    return CapturedValue(env, reference, true);
  }
  return Failure(direct, "Create Error reference failed");
}

napi_value cause_to_js(ModuleError&& cause, napi_env env) noexcept {
  if (!cause.captured) return to_js_error(std::move(cause), env);
  // The captured value itself, whatever its type; the rest of this record plays no part.
  napi_value value = nullptr;
  if (!take_captured_value(env, *cause.captured, value)) {
    fatal("Convert cause Error to napi_value should never error");
  }
  release_error(std::move(cause));
  return value;
}

// Whether a step of capture_exception worked. A step that fails leaves nothing behind: an
// exception it raised (a throwing toString or `cause` getter, the conversion of undefined to an
// object) is cleared, so that it cannot take the place of the captured value later.
bool step_ok(napi_env env, napi_status status) noexcept {
  if (!failed(status)) return true;
  // The host reports such exceptions with various statuses (object_expected for undefined).
  bool pending = false;
  if (!failed(host<"napi_is_exception_pending">(env, &pending)) && pending) {
    napi_value ignored = nullptr;
    host<"napi_get_and_clear_last_exception">(env, &ignored);
  }
  return false;
}

bool already_seen(napi_env env, napi_value value, std::span<const napi_value> seen) noexcept {
  for (const napi_value earlier : seen) {
    bool same = false;
    if (!failed(host<"napi_strict_equals">(env, value, earlier, &same)) && same) return true;
  }
  return false;
}

// `chain` holds the values captured so far in this chain, outermost first.
ModuleError capture_link(napi_env env, napi_value value,
                         std::array<napi_value, max_captured_depth>& chain,
                         std::size_t depth) noexcept {
  Result<CapturedValue, Failure> captured = capture_value(env, value);
  MSGSCAN_TRY(captured);
  ModuleError record(StatusCode::generic_failure, {});
  record.captured.emplace(std::move(captured.value()));

  napi_value as_string = nullptr;
  if (step_ok(env, host<"napi_coerce_to_string">(env, value, &as_string))) {
    if (auto text = read_js_string(env, as_string); text.ok()) {
      record.reason.assign(text.value().view());
    }
  }

  chain[depth++] = value;
  napi_value object = nullptr;
  napi_value cause = nullptr;
  if (depth < chain.size() && step_ok(env, host<"napi_coerce_to_object">(env, value, &object)) &&
      step_ok(env, host<"napi_get_named_property">(env, object, "cause", &cause)) &&
      !already_seen(env, cause, std::span(chain).first(depth))) {
    record.cause = make_cause(capture_link(env, cause, chain, depth));
  }
  return record;
}

}  // namespace

CapturedValue::CapturedValue(CapturedValue&& other) noexcept
    : env_(other.env_),
      reference_(std::exchange(other.reference_, nullptr)),
      boxed_(other.boxed_) {}

CapturedValue& CapturedValue::operator=(CapturedValue&& other) noexcept {
  if (this != &other) {
    release();
    env_ = other.env_;
    reference_ = std::exchange(other.reference_, nullptr);
    boxed_ = other.boxed_;
  }
  return *this;
}

CapturedValue::~CapturedValue() {
  release();
}

napi_ref CapturedValue::take() noexcept {
  return std::exchange(reference_, nullptr);
}

void CapturedValue::release() noexcept {
  if (reference_ == nullptr) return;
  release_reference(env_, std::exchange(reference_, nullptr),
                    [](std::string_view what, napi_status status) {
                      write_stderr_line({what, status_name(status_code(status))});
                    });
}

void CauseDeleter::operator()(ModuleError* cause) const noexcept {
  cause->~ModuleError();
  deallocate(cause);
}

ModuleError::ModuleError(StatusCode code, std::string_view text) noexcept
    : status(code), reason(text) {}

ModuleError::ModuleError(const Failure& failure) noexcept
    : status(failure.status), reason(failure.reason) {}

ErrorCause make_cause(ModuleError&& error) noexcept {
  return ErrorCause(new (allocate(sizeof(ModuleError))) ModuleError(std::move(error)));
}

ModuleError capture_exception(napi_env env, napi_value value) noexcept {
  std::array<napi_value, max_captured_depth> chain{};
  return capture_link(env, value, chain, 0);
}

napi_value to_js_error(ModuleError&& error, napi_env env) noexcept {
  ModuleError record = std::move(error);
  if (record.captured) {
    napi_value value = nullptr;
    take_captured_value(env, *record.captured, value);  // statuses play no part here
    bool is_error = false;
    host<"napi_is_error">(env, value, &is_error);
    if (is_error) return value;
  }

  const std::string_view name = status_name(record.status);
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value result = nullptr;
  host<"napi_create_string_utf8">(env, name.data(), name.size(), &code);
  host<"napi_create_string_utf8">(env, record.reason.data(), record.reason.size(), &message);
  host<"napi_create_error">(env, code, message, &result);
  if (record.cause) {
    ModuleError cause = std::move(*record.cause);
    record.cause.reset();
    host<"napi_set_named_property">(env, result, "cause", cause_to_js(std::move(cause), env));
  }
  return result;
}

void throw_to_js(ModuleError&& error, napi_env env) noexcept {
  ModuleError record = std::move(error);
  // The host already holds the exception that JavaScript code threw: let that one through.
  if (record.status == StatusCode::pending_exception) return;

  bool pending = false;
  if (failed(host<"napi_is_exception_pending">(env, &pending))) {
    fatal("Check exception status failed");
  }
  if (pending) {
    napi_value exception = nullptr;
    if (failed(host<"napi_get_and_clear_last_exception">(env, &exception))) {
      fatal("Get and clear last exception failed");
    }
    host<"napi_throw">(env, exception);
    return;
  }
  host<"napi_throw">(env, to_js_error(std::move(record), env));
}

void release_error(ModuleError&& error) noexcept {
  // The members do the work: the captured reference first, then the cause chain and the reason.
  [[maybe_unused]] const ModuleError dropped = std::move(error);
}

napi_value throw_and_return_nothing(ModuleError&& error, napi_env env) noexcept {
  throw_to_js(std::move(error), env);
  return nullptr;
}

}  // namespace msgscan::napi

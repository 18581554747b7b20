#include "napi/text_conversion.h"

#include <algorithm>
#include <string_view>

#include "napi/host_api.h"
#include "napi/value_type_name.h"
#include "util/allocator.h"

namespace msgscan::napi {
namespace {

constexpr std::string_view target_phrase = "` into native UTF-8 text `msgscan::napi::OwnedText`";

// Describing a value can need the text of another value (a function's `name`, what
// JSON.stringify returned), which may fail and be described in turn: a function named by itself,
// or a replaced JSON.stringify, would do so without end. Past this many nested descriptions a
// value is described by its type name alone, which reads nothing and calls nothing.
constexpr unsigned description_depth_limit = 8;

ModuleResult<OwnedText> text_at_depth(napi_env env, napi_value value, unsigned depth) noexcept;

// A failed host call inside the description, as a record.
ModuleError step_error(napi_status status, std::string_view reason) noexcept {
  return std::move(*require_ok(status, reason));
}

ModuleResult<OwnedText> stringify_object(napi_env env, napi_value value, unsigned depth) noexcept {
  napi_value global = nullptr;
  napi_value json = nullptr;
  napi_value stringify = nullptr;
  napi_value result = nullptr;
  if (const napi_status s = host<"napi_get_global">(env, &global); failed(s)) {
    return step_error(s, "Failed to get the global object");
  }
  if (const napi_status s = host<"napi_get_named_property">(env, global, "JSON", &json);
      failed(s)) {
    return step_error(s, "Failed to get `JSON` from the global object");
  }
  if (const napi_status s = host<"napi_get_named_property">(env, json, "stringify", &stringify);
      failed(s)) {
    return step_error(s, "Failed to get `JSON.stringify`");
  }
  const napi_status s = host<"napi_call_function">(env, json, stringify, 1, &value, &result);
  if (s == napi_pending_exception) {
    // Take what stringify threw (a TypeError for a circular structure, say) so that exactly that
    // value reaches the caller.
    napi_value thrown = nullptr;
    if (const napi_status taken = host<"napi_get_and_clear_last_exception">(env, &thrown);
        failed(taken)) {
      return step_error(taken, "Failed to take the exception thrown by `JSON.stringify`");
    }
    return capture_exception(env, thrown);
  }
  if (failed(s)) return step_error(s, "Failed to call `JSON.stringify`");
  return text_at_depth(env, result, depth);
}

ModuleResult<OwnedText> coerced_text(napi_env env, napi_value value, unsigned depth) noexcept {
  napi_value as_string = nullptr;
  if (const napi_status s = host<"napi_coerce_to_string">(env, value, &as_string); failed(s)) {
    return step_error(s, "Failed to coerce JavaScript value to string");
  }
  return text_at_depth(env, as_string, depth);
}

ModuleResult<OwnedText> function_name(napi_env env, napi_value function, unsigned depth) noexcept {
  napi_value name = nullptr;
  if (const napi_status s = host<"napi_get_named_property">(env, function, "name", &name);
      failed(s)) {
    return step_error(s, "Failed to get the `name` of a function");
  }
  return text_at_depth(env, name, depth);
}

// Appends the description of `value` (of type `type`) to `out`; `depth` counts the descriptions
// that this one is nested in.
MaybeError describe_value(napi_env env, napi_value value, napi_valuetype type, unsigned depth,
                          ErrorText& out) noexcept {
  if (depth >= description_depth_limit) [[unlikely]] {
    out.append(type_name(type));
    return std::nullopt;
  }
  const unsigned nested = depth + 1;
  const auto append_text = [&](std::string_view before, ModuleResult<OwnedText> text,
                               std::string_view after) -> MaybeError {
    if (!text.ok()) return std::move(text.error());
    out.append(before).append(text.value().view()).append(after);
    return std::nullopt;
  };
  switch (type) {
    case napi_boolean:
      return append_text("Boolean ", coerced_text(env, value, nested), " ");
    case napi_number:
      return append_text("Number ", coerced_text(env, value, nested), " ");
    case napi_object:
      return append_text("Object ", stringify_object(env, value, nested), "");
    case napi_function: {
      ModuleResult<OwnedText> name = function_name(env, value, nested);
      if (name.ok() && name.value().size() == 0) {
        out.append("function anonymous(..) ");
        return std::nullopt;
      }
      return append_text("function ", std::move(name), "(..) ");
    }
    default:  // undefined, null, string, symbol, external, bigint, anything newer: the type alone
      out.append(type_name(type));
      return std::nullopt;
  }
}

ModuleError conversion_error(napi_env env, napi_value value, StringReadFailure failure,
                             unsigned depth) noexcept {
  napi_valuetype type = napi_undefined;
  if (const napi_status s = host<"napi_typeof">(env, value, &type); failed(s)) {
    return {*status_from_napi(s), {}};
  }
  ErrorText message(failure.while_copying ? "Failed to convert napi `"
                                          : "Failed to convert JavaScript value `");
  if (MaybeError description_failure = describe_value(env, value, type, depth, message)) {
    return std::move(*description_failure);
  }
  message.append(target_phrase);
  return {*status_from_napi(failure.status), message};
}

ModuleResult<OwnedText> text_at_depth(napi_env env, napi_value value, unsigned depth) noexcept {
  Result<OwnedText, StringReadFailure> text = read_js_string(env, value);
  if (text.ok()) return std::move(text.value());
  return conversion_error(env, value, text.error(), depth);
}

}  // namespace

Result<OwnedText, StringReadFailure> read_js_string(napi_env env, napi_value value) noexcept {
  std::size_t length = 0;
  if (const napi_status s = host<"napi_get_value_string_utf8">(env, value, nullptr, 0, &length);
      failed(s)) {
    return StringReadFailure{s, false};
  }
  auto* const block = static_cast<char*>(allocate(length + 1));
  std::size_t written = 0;
  if (const napi_status s =
          host<"napi_get_value_string_utf8">(env, value, block, length + 1, &written);
      failed(s)) {
    deallocate(block);
    return StringReadFailure{s, true};
  }
  written = std::min(written, length);
  block[written] = '\0';
  return OwnedText(block, written);
}

ModuleResult<OwnedText> text_from_js(napi_env env, napi_value value) noexcept {
  return text_at_depth(env, value, 0);
}

}  // namespace msgscan::napi

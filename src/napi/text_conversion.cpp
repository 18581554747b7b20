#include "napi/text_conversion.h"

#include <algorithm>
#include <string_view>

#include "napi/host_api.h"
#include "napi/value_type_name.h"
#include "util/allocator.h"

namespace msgscan::napi {
namespace {

// The type keeps the name it had when these messages were first given; callers match on them.
constexpr std::string_view target_phrase = "` into native UTF-8 text `msgscan::napi::OwnedText`";

// Describing a value can need the text of another value (a function's `name`, what
// JSON.stringify returned), which may fail and be described in turn: a function named by itself,
// or a replaced JSON.stringify, would do so without end. Past this many nested descriptions a
// value is described by its type name alone, which reads nothing and calls nothing.
constexpr unsigned description_depth_limit = 8;

ModuleResult<OwnedText> text_at_depth(napi_env env, napi_value value, unsigned depth) noexcept;

ModuleResult<OwnedText> stringify_object(napi_env env, napi_value value, unsigned depth) noexcept {
  napi_value global = nullptr;
  napi_value json = nullptr;
  napi_value stringify = nullptr;
  napi_value result = nullptr;
  MSGSCAN_TRY(host<"napi_get_global">(env, &global), "Failed to get the global object");
  MSGSCAN_TRY(host<"napi_get_named_property">(env, global, "JSON", &json),
              "Failed to get `JSON` from the global object");
  MSGSCAN_TRY(host<"napi_get_named_property">(env, json, "stringify", &stringify),
              "Failed to get `JSON.stringify`");
  const napi_status s = host<"napi_call_function">(env, json, stringify, 1, &value, &result);
  if (s == napi_pending_exception) {
    // Take what stringify threw (a TypeError for a circular structure, say) so that exactly that
    // value reaches the caller.
    napi_value thrown = nullptr;
    MSGSCAN_TRY(host<"napi_get_and_clear_last_exception">(env, &thrown),
                "Failed to take the exception thrown by `JSON.stringify`");
    return capture_exception(env, thrown);
  }
  MSGSCAN_TRY(s, "Failed to call `JSON.stringify`");
  return text_at_depth(env, result, depth);
}

ModuleResult<OwnedText> coerced_text(napi_env env, napi_value value, unsigned depth) noexcept {
  napi_value as_string = nullptr;
  MSGSCAN_TRY(host<"napi_coerce_to_string">(env, value, &as_string),
              "Failed to coerce JavaScript value to string");
  return text_at_depth(env, as_string, depth);
}

ModuleResult<OwnedText> function_name(napi_env env, napi_value function, unsigned depth) noexcept {
  napi_value name = nullptr;
  MSGSCAN_TRY(host<"napi_get_named_property">(env, function, "name", &name),
              "Failed to get the `name` of a function");
  return text_at_depth(env, name, depth);
}

// The description of `value` (of type `type`); `depth` counts the descriptions that this one is
// nested in.
ModuleResult<ErrorText> description(napi_env env, napi_value value, napi_valuetype type,
                                    unsigned depth) noexcept {
  if (depth >= description_depth_limit) [[unlikely]] {
    return ErrorText(type_name(type));
  }
  const unsigned nested = depth + 1;
  const auto framed = [](std::string_view before, ModuleResult<OwnedText> text,
                         std::string_view after) -> ModuleResult<ErrorText> {
    MSGSCAN_TRY(text);
    ErrorText framed_text(before);
    framed_text.append(text.value().view()).append(after);
    return framed_text;
  };
  switch (type) {
    case napi_boolean:
      return framed("Boolean ", coerced_text(env, value, nested), " ");
    case napi_number:
      return framed("Number ", coerced_text(env, value, nested), " ");
    case napi_object:
      return framed("Object ", stringify_object(env, value, nested), "");
    case napi_function: {
      ModuleResult<OwnedText> name = function_name(env, value, nested);
      if (name.ok() && name.value().size() == 0) return ErrorText("function anonymous(..) ");
      return framed("function ", std::move(name), "(..) ");
    }
    default:  // undefined, null, string, symbol, external, bigint, anything newer: the type alone
      return ErrorText(type_name(type));
  }
}

ModuleError conversion_error(napi_env env, napi_value value, const Failure& failure,
                             unsigned depth) noexcept {
  napi_valuetype type = napi_undefined;
  MSGSCAN_TRY(host<"napi_typeof">(env, value, &type), "");
  ModuleResult<ErrorText> described = description(env, value, type, depth);
  MSGSCAN_TRY(described);
  ErrorText message(failure.reason);
  message.append(described.value()).append(target_phrase);
  return {failure.status, message};
}

ModuleResult<OwnedText> text_at_depth(napi_env env, napi_value value, unsigned depth) noexcept {
  Result<OwnedText, Failure> text = read_js_string(env, value);
  if (text.ok()) return std::move(text.value());
  return conversion_error(env, value, text.error(), depth);
}

}  // namespace

Result<OwnedText, Failure> read_js_string(napi_env env, napi_value value) noexcept {
  std::size_t length = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, value, nullptr, 0, &length),
              "Failed to convert JavaScript value `");
  auto* const block = static_cast<char*>(allocate(length + 1));
  std::size_t written = 0;
  if (const napi_status s =
          host<"napi_get_value_string_utf8">(env, value, block, length + 1, &written);
      failed(s)) {
    deallocate(block);
    return Failure(s, "Failed to convert napi `");
  }
  written = std::min(written, length);
  block[written] = '\0';
  return OwnedText(block, written);
}

ModuleResult<OwnedText> text_from_js(napi_env env, napi_value value) noexcept {
  return text_at_depth(env, value, 0);
}

}  // namespace msgscan::napi

#include "napi/parse_functions.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "napi/function_parts.h"
#include "napi/host_api.h"
#include "napi/message_class.h"
#include "napi/text_conversion.h"
#include "parser/entries.h"
#include "util/decimal.h"
#include "util/fatal.h"
#include "util/file_read.h"

namespace msgscan::napi {
namespace {

// The first argument, converted to owned text: the common first steps of both functions.
ModuleResult<OwnedText> text_argument(napi_env env, napi_callback_info info) noexcept {
  Result<napi_value, Failure> argument = first_argument(env, info);
  MSGSCAN_TRY(argument);
  return text_from_js(env, argument.value());
}

// A file that could not be read fails as GenericFailure with the core's message.
[[gnu::cold]] ModuleError file_failure(const FileReadError& error) noexcept {
  return {StatusCode::generic_failure, FileReadMessage(error).view()};
}

[[gnu::cold]] ModuleError set_element_failure(napi_status status, std::uint32_t index) noexcept {
  ErrorText reason("Failed to set element with index `");
  reason.append(Decimal(index).view()).append("`");
  return {status_code(status), reason};
}

}  // namespace

ModuleResult<napi_value> collect_messages(napi_env env, OwnedText text) noexcept {
  ScanCursor cursor = open_document(text.view());
  // An empty array grown one element at a time stays packed: its length is always the number
  // of entries stored.
  napi_value array = nullptr;
  MSGSCAN_TRY(host<"napi_create_array">(env, &array), "Failed to create napi Array");
  MessageFactory factory(env);
  std::uint32_t index = 0;
  while (has_more(cursor)) {
    std::optional<ParsedEntry> entry = read_entry(cursor);
    if (!entry) break;
    // The instance takes the scanner's record as it is; nothing is copied.
    Result<napi_value, Failure> instance = factory.create(std::move(*entry));
    MSGSCAN_TRY(instance);
    if (index == std::numeric_limits<std::uint32_t>::max()) [[unlikely]] {
      fatal("more entries than a JavaScript array can hold");
    }
    if (const napi_status s = host<"napi_set_element">(env, array, index, instance.value());
        failed(s)) [[unlikely]] {
      return set_element_failure(s, index);
    }
    ++index;
  }
  return array;
}

napi_value parse_json(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> ModuleResult<napi_value> {
    ModuleResult<OwnedText> text = text_argument(env, info);
    MSGSCAN_TRY(text);
    return collect_messages(env, std::move(text.value()));
  }());
}

napi_value parse_json_file(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> ModuleResult<napi_value> {
    ModuleResult<OwnedText> path = text_argument(env, info);
    MSGSCAN_TRY(path);
    Result<OwnedText, FileReadError> content = read_whole_file(path.value().view());
    if (!content.ok()) return file_failure(content.error());
    return collect_messages(env, std::move(content.value()));
  }());
}

}  // namespace msgscan::napi

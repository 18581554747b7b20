#include "napi/message_class.h"

#include <array>
#include <memory>
#include <new>
#include <utility>

#include "napi/constructor_registry.h"
#include "napi/host_api.h"
#include "napi/live_records.h"
#include "napi/text_conversion.h"
#include "napi/value_type_name.h"
#include "util/allocator.h"
#include "util/decimal.h"

namespace msgscan::napi {
namespace {

// Set only while create_message_instance asks the host for a new instance, so that the
// constructor callback can tell the module's own construction from a JavaScript call.
thread_local bool in_native_construction = false;

// Reasons name the record by the qualified type it had when they were first given (callers match
// on them); they are literals so that the per-entry path builds no text unless it fails.
constexpr std::string_view missing_constructor =
    "Class `Message` has no constructor on this thread: can not convert the native "
    "`msgscan::napi::Message` into a JavaScript value";
constexpr std::string_view constructor_lookup_failed =
    "Failed to get constructor reference of class `msgscan::napi::Message`";
constexpr std::string_view construction_failed =
    "Failed to construct class `msgscan::napi::Message`";
constexpr std::string_view wrap_failed =
    "Failed to wrap native object of class `msgscan::napi::Message`";

void destroy_record(ParsedEntry* record) noexcept {
  record->~ParsedEntry();
  deallocate(record);
}

struct RecordDeleter {
  void operator()(ParsedEntry* record) const noexcept { destroy_record(record); }
};

void finalize_message(napi_env, void* native, void*) noexcept {
  remove_live_record(native);
  destroy_record(static_cast<ParsedEntry*>(native));
}

constexpr std::string_view unwrap_failed =
    "Failed to unwrap exclusive reference of `Message` type from napi value";
constexpr std::string_view call_info_failed = "Failed to initialize napi function call.";

// The record behind `receiver`, through napi_unwrap. An object that another addon wrapped
// unwraps too, to that addon's pointer: it is taken only if it is one of this module's live
// records, and is otherwise refused as napi_unwrap refuses an object that wraps nothing. Always
// inlined, as getter_record is: a getter's Result then stays in registers (out of line it went
// through memory, some 25 instructions more per field read).
[[gnu::always_inline]] inline Result<ParsedEntry*, Failure> unwrap_record(
    napi_env env, napi_value receiver) noexcept {
  void* native = nullptr;
  MSGSCAN_TRY(host<"napi_unwrap">(env, receiver, &native), unwrap_failed);
  if (!is_live_record(native)) [[unlikely]] {  // null included
    return Failure(StatusCode::invalid_arg, unwrap_failed);
  }
  return static_cast<ParsedEntry*>(native);
}

struct SetterCall {
  ParsedEntry* record;
  napi_value argument;
};

// The receiver's record and the one argument a setter needs.
ModuleResult<SetterCall> setter_call(napi_env env, napi_callback_info info) noexcept {
  constexpr std::size_t required = 1;
  std::size_t count = required;
  napi_value argument = nullptr;
  napi_value receiver = nullptr;
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, &argument, &receiver, nullptr),
              call_info_failed);
  if (count < required) {
    ErrorText message(Decimal(required).view());
    message.append(" arguments required by received ").append(Decimal(count).view()).append(".");
    return ModuleError(StatusCode::invalid_arg, message);
  }
  Result<ParsedEntry*, Failure> record = unwrap_record(env, receiver);
  MSGSCAN_TRY(record);
  return SetterCall{record.value(), argument};
}

// The record behind a getter's receiver. Getters run once per field read: their failures are
// Failures, so that the success path builds no record at all.
[[gnu::always_inline]] inline Result<ParsedEntry*, Failure> getter_record(
    napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 0;
  napi_value receiver = nullptr;
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, nullptr, &receiver, nullptr),
              call_info_failed);
  return unwrap_record(env, receiver);
}

ModuleResult<napi_value> undefined_value(napi_env env) noexcept {
  napi_value undefined = nullptr;
  MSGSCAN_TRY(host<"napi_get_undefined">(env, &undefined), "Failed to create napi undefined value");
  return undefined;
}

template <SharedText ParsedEntry::*Field>
napi_value get_text(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> Result<napi_value, Failure> {
    Result<ParsedEntry*, Failure> record = getter_record(env, info);
    MSGSCAN_TRY(record);
    const SharedText& text = record.value()->*Field;
    napi_value result = nullptr;
    MSGSCAN_TRY(host<"napi_create_string_utf8">(env, text.data(), text.size(), &result),
                "Failed to convert native text `msgscan::SharedText` into a JavaScript string");
    return result;
  }());
}

template <std::uint32_t ParsedEntry::*Field>
napi_value get_number(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> Result<napi_value, Failure> {
    Result<ParsedEntry*, Failure> record = getter_record(env, info);
    MSGSCAN_TRY(record);
    napi_value result = nullptr;
    MSGSCAN_TRY(host<"napi_create_uint32">(env, record.value()->*Field, &result),
                "Failed to convert native `std::uint32_t` into a JavaScript number");
    return result;
  }());
}

template <SharedText ParsedEntry::*Field>
napi_value set_text(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> ModuleResult<napi_value> {
    ModuleResult<SetterCall> call = setter_call(env, info);
    MSGSCAN_TRY(call);
    ModuleResult<OwnedText> text = text_from_js(env, call.value().argument);
    MSGSCAN_TRY(text);
    call.value().record->*Field = SharedText::copy_of(text.value().view());
    return undefined_value(env);
  }());
}

template <std::uint32_t ParsedEntry::*Field>
napi_value set_number(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> ModuleResult<napi_value> {
    ModuleResult<SetterCall> call = setter_call(env, info);
    MSGSCAN_TRY(call);
    const napi_value argument = call.value().argument;
    std::uint32_t number = 0;
    if (const napi_status s = host<"napi_get_value_uint32">(env, argument, &number); failed(s)) {
      napi_valuetype type = napi_undefined;
      MSGSCAN_TRY(host<"napi_typeof">(env, argument, &type), "");
      ErrorText message("Failed to convert JavaScript value of type `");
      message.append(type_name(type)).append("` into native `std::uint32_t`");
      return ModuleError(status_code(s), message);
    }
    call.value().record->*Field = number;
    return undefined_value(env);
  }());
}

constexpr napi_property_descriptor accessor(const char* name, napi_callback getter,
                                            napi_callback setter) noexcept {
  return {name, nullptr, nullptr, getter, setter, nullptr, napi_default_jsproperty, nullptr};
}

constexpr std::array<napi_property_descriptor, 4> message_properties{
    accessor("key", get_text<&ParsedEntry::key>, set_text<&ParsedEntry::key>),
    accessor("value", get_text<&ParsedEntry::value>, set_text<&ParsedEntry::value>),
    accessor("line", get_number<&ParsedEntry::line>, set_number<&ParsedEntry::line>),
    accessor("col", get_number<&ParsedEntry::col>, set_number<&ParsedEntry::col>),
};

}  // namespace

napi_value construct_message(napi_env env, napi_callback_info) noexcept {
  if (in_native_construction) return nullptr;  // the host's new object becomes the instance
  host<"napi_throw_error">(env, nullptr, "Class contains no `constructor`, can not new it!");
  return nullptr;
}

std::span<const napi_property_descriptor> message_accessors() noexcept {
  return message_properties;
}

MessageFactory::MessageFactory(napi_env env) noexcept
    : env_(env), in_native_construction_(&in_native_construction) {}

Result<napi_value, Failure> MessageFactory::create(ParsedEntry record) noexcept {
  if (constructor_ == nullptr) [[unlikely]] {
    const std::optional<napi_ref> reference = constructor_reference(message_class_name);
    if (!reference) return Failure(StatusCode::invalid_arg, missing_constructor);
    napi_value constructor = nullptr;
    MSGSCAN_TRY(host<"napi_get_reference_value">(env_, *reference, &constructor),
                constructor_lookup_failed);
    constructor_ = constructor;
  }

  std::unique_ptr<ParsedEntry, RecordDeleter> owned(new (allocate(sizeof(ParsedEntry)))
                                                        ParsedEntry(std::move(record)));
  napi_value instance = nullptr;
  *in_native_construction_ = true;
  const napi_status constructed =
      host<"napi_new_instance">(env_, constructor_, 0, nullptr, &instance);
  *in_native_construction_ = false;
  MSGSCAN_TRY(constructed, construction_failed);
  MSGSCAN_TRY(host<"napi_wrap">(env_, instance, owned.get(), finalize_message, nullptr, nullptr),
              wrap_failed);
  enter_live_record(owned.release());
  return instance;
}

}  // namespace msgscan::napi

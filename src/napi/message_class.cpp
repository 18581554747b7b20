#include "napi/message_class.h"

#include <array>
#include <new>
#include <utility>

#include "napi/constructor_registry.h"
#include "napi/decimal.h"
#include "napi/host_api.h"
#include "napi/live_records.h"
#include "napi/registration.h"
#include "napi/text_conversion.h"
#include "napi/value_type_name.h"
#include "util/allocator.h"

namespace msgscan::napi {
namespace {

// Set only while create_message_instance asks the host for a new instance, so that the
// constructor callback can tell the module's own construction from a JavaScript call.
thread_local bool in_native_construction = false;

// Reasons name the record's qualified type; they are literals so that the per-entry path
// builds no text unless it fails.
constexpr std::string_view missing_constructor =
    "Class `Message` has no constructor on this thread: can not convert the native "
    "`msgscan::napi::Message` into a JavaScript value";
constexpr std::string_view constructor_lookup_failed =
    "Failed to get constructor reference of class `msgscan::napi::Message`";
constexpr std::string_view construction_failed =
    "Failed to construct class `msgscan::napi::Message`";
constexpr std::string_view wrap_failed =
    "Failed to wrap native object of class `msgscan::napi::Message`";

void destroy_record(Message* record) noexcept {
  record->~Message();
  deallocate(record);
}

void finalize_message(napi_env, void* native, void*) noexcept {
  remove_live_record(native);
  destroy_record(static_cast<Message*>(native));
}

napi_value construct_message(napi_env env, napi_callback_info) noexcept {
  if (in_native_construction) return nullptr;  // the host's new object becomes the instance
  host<"napi_throw_error">(env, nullptr, "Class contains no `constructor`, can not new it!");
  return nullptr;
}

constexpr std::string_view unwrap_failed =
    "Failed to unwrap exclusive reference of `Message` type from napi value";
constexpr std::string_view call_info_failed = "Failed to initialize napi function call.";

// The record behind `receiver`, through napi_unwrap; that call's status when it fails. An object
// that another addon wrapped unwraps too, to that addon's pointer: it is taken only if it is one
// of this module's live records, and is otherwise refused as napi_unwrap refuses an object that
// wraps nothing.
napi_status unwrap_record(napi_env env, napi_value receiver, Message*& record) noexcept {
  void* native = nullptr;
  const napi_status status = host<"napi_unwrap">(env, receiver, &native);
  if (status != napi_ok) [[unlikely]] {
    return status;
  }
  if (native == nullptr || !is_live_record(native)) [[unlikely]] {
    return napi_invalid_arg;
  }
  record = static_cast<Message*>(native);
  return napi_ok;
}

struct SetterCall {
  Message* record;
  napi_value argument;
};

// The receiver's record and the one argument a setter needs.
ModuleResult<SetterCall> setter_call(napi_env env, napi_callback_info info) noexcept {
  constexpr std::size_t required = 1;
  std::size_t count = required;
  napi_value argument = nullptr;
  napi_value receiver = nullptr;
  if (MaybeError failure =
          require_ok(host<"napi_get_cb_info">(env, info, &count, &argument, &receiver, nullptr),
                     call_info_failed)) {
    return std::move(*failure);
  }
  if (count < required) {
    ErrorText message(Decimal(required).view());
    message.append(" arguments required by received ").append(Decimal(count).view()).append(".");
    return ModuleError(StatusCode::invalid_arg, message);
  }
  Message* record = nullptr;
  if (MaybeError failure = require_ok(unwrap_record(env, receiver, record), unwrap_failed)) {
    return std::move(*failure);
  }
  return SetterCall{record, argument};
}

// Throws the failure of a getter's host call and gives no value. Getters run once per field
// read, so their success path builds no record at all; this is the only way to one.
[[gnu::cold]] [[gnu::noinline]] napi_value throw_getter_failure(napi_env env, napi_status status,
                                                                std::string_view reason) noexcept {
  return throw_and_return_nothing(host_call_failure(status, reason), env);
}

// The record behind a getter's receiver, or null after throwing.
Message* getter_record(napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 0;
  napi_value receiver = nullptr;
  napi_status status = host<"napi_get_cb_info">(env, info, &count, nullptr, &receiver, nullptr);
  if (status != napi_ok) [[unlikely]] {
    throw_getter_failure(env, status, call_info_failed);
    return nullptr;
  }
  Message* record = nullptr;
  status = unwrap_record(env, receiver, record);
  if (status != napi_ok) [[unlikely]] {
    throw_getter_failure(env, status, unwrap_failed);
    return nullptr;
  }
  return record;
}

ModuleResult<napi_value> undefined_value(napi_env env) noexcept {
  napi_value undefined = nullptr;
  if (MaybeError failure = require_ok(host<"napi_get_undefined">(env, &undefined),
                                      "Failed to create napi undefined value")) {
    return std::move(*failure);
  }
  return undefined;
}

template <SharedText Message::*Field>
napi_value get_text(napi_env env, napi_callback_info info) noexcept {
  const Message* const record = getter_record(env, info);
  if (record == nullptr) [[unlikely]] {
    return nullptr;  // thrown
  }
  const SharedText& text = record->*Field;
  napi_value result = nullptr;
  const napi_status status =
      host<"napi_create_string_utf8">(env, text.data(), text.size(), &result);
  if (status != napi_ok) [[unlikely]] {
    return throw_getter_failure(
        env, status,
        "Failed to convert native text `msgscan::SharedText` into a JavaScript string");
  }
  return result;
}

template <std::uint32_t Message::*Field>
napi_value get_number(napi_env env, napi_callback_info info) noexcept {
  const Message* const record = getter_record(env, info);
  if (record == nullptr) [[unlikely]] {
    return nullptr;  // thrown
  }
  napi_value result = nullptr;
  const napi_status status = host<"napi_create_uint32">(env, record->*Field, &result);
  if (status != napi_ok) [[unlikely]] {
    return throw_getter_failure(
        env, status, "Failed to convert native `std::uint32_t` into a JavaScript number");
  }
  return result;
}

template <SharedText Message::*Field>
napi_value set_text(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> ModuleResult<napi_value> {
    ModuleResult<SetterCall> call = setter_call(env, info);
    if (!call.ok()) return std::move(call.error());
    ModuleResult<OwnedText> text = text_from_js(env, call.value().argument);
    if (!text.ok()) return std::move(text.error());
    call.value().record->*Field = SharedText::copy_of(text.value().view());
    return undefined_value(env);
  }());
}

template <std::uint32_t Message::*Field>
napi_value set_number(napi_env env, napi_callback_info info) noexcept {
  return value_or_throw(env, [&]() -> ModuleResult<napi_value> {
    ModuleResult<SetterCall> call = setter_call(env, info);
    if (!call.ok()) return std::move(call.error());
    const napi_value argument = call.value().argument;
    std::uint32_t number = 0;
    if (const napi_status s = host<"napi_get_value_uint32">(env, argument, &number);
        status_from_napi(s)) {
      napi_valuetype type = napi_undefined;
      if (const napi_status t = host<"napi_typeof">(env, argument, &type); status_from_napi(t)) {
        return ModuleError(*status_from_napi(t), {});
      }
      ErrorText message("Failed to convert JavaScript value of type `");
      message.append(type_name(type)).append("` into native `std::uint32_t`");
      return ModuleError(*status_from_napi(s), message);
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
    accessor("key", get_text<&Message::key>, set_text<&Message::key>),
    accessor("value", get_text<&Message::value>, set_text<&Message::value>),
    accessor("line", get_number<&Message::line>, set_number<&Message::line>),
    accessor("col", get_number<&Message::col>, set_number<&Message::col>),
};

[[maybe_unused]] const bool message_class_declared = [] {
  declare_class({message_class_name, construct_message, message_properties});
  return true;
}();

}  // namespace

MessageFactory::MessageFactory(napi_env env) noexcept
    : env_(env), in_native_construction_(&in_native_construction) {}

Result<napi_value, InstanceFailure> MessageFactory::create(Message record) noexcept {
  if (constructor_ == nullptr) [[unlikely]] {
    const std::optional<napi_ref> reference = constructor_reference(message_class_name);
    if (!reference) {
      return InstanceFailure{StatusCode::invalid_arg, missing_constructor};
    }
    if (const napi_status s = host<"napi_get_reference_value">(env_, *reference, &constructor_);
        s != napi_ok) {
      constructor_ = nullptr;
      return InstanceFailure{*status_from_napi(s), constructor_lookup_failed};
    }
  }

  auto* const owned = new (allocate(sizeof(Message))) Message(std::move(record));
  napi_value instance = nullptr;
  *in_native_construction_ = true;
  const napi_status constructed =
      host<"napi_new_instance">(env_, constructor_, 0, nullptr, &instance);
  *in_native_construction_ = false;
  if (constructed != napi_ok) [[unlikely]] {
    destroy_record(owned);
    return InstanceFailure{*status_from_napi(constructed), construction_failed};
  }
  if (const napi_status s =
          host<"napi_wrap">(env_, instance, owned, finalize_message, nullptr, nullptr);
      s != napi_ok) [[unlikely]] {
    destroy_record(owned);
    return InstanceFailure{*status_from_napi(s), wrap_failed};
  }
  enter_live_record(owned);
  return instance;
}

}  // namespace msgscan::napi

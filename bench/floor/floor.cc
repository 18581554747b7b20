// The floor of parseJson's design: N instances of a Message-like class, made with exactly the
// per-entry host calls that parseJson makes (napi_new_instance, napi_wrap with a finalizer around
// a small heap record, napi_set_element), and no scanning. The benchmark compares parseJson with
// it to tell how much of parseJson's time the design leaves to the scanner and the copies.
//
// Built on demand by bench/floor/build.js for the benchmark only; never shipped.
//
// JavaScript view: make(n) -> array of n FloorMessage; finalized() -> number of records released
// so far (to see when the host runs the finalizers).

#include <js_native_api.h>
#include <mimalloc.h>
#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// What a Message wraps: two owned texts and a position. The floor's texts stay empty, so the
// record costs one allocation, like the record itself in parseJson.
struct FloorRecord {
  char* key = nullptr;
  std::size_t key_size = 0;
  char* value = nullptr;
  std::size_t value_size = 0;
  std::uint32_t line = 0;
  std::uint32_t col = 0;
};

// Per thread, as each environment defines its own class.
thread_local napi_ref constructor_ref = nullptr;
thread_local bool in_native_construction = false;
thread_local std::uint64_t finalized_count = 0;

// Throws a JavaScript error naming the failed step when status is not ok.
bool ok(napi_env env, napi_status status, const char* step) {
  if (status == napi_ok) return true;
  bool pending = false;
  napi_is_exception_pending(env, &pending);
  if (!pending) napi_throw_error(env, nullptr, step);
  return false;
}

void finalize_record(napi_env /*env*/, void* data, void* /*hint*/) {
  auto* record = static_cast<FloorRecord*>(data);
  mi_free(record->key);
  mi_free(record->value);
  record->~FloorRecord();
  mi_free(record);
  ++finalized_count;
}

napi_value construct(napi_env env, napi_callback_info /*info*/) {
  if (!in_native_construction) {
    napi_throw_error(env, nullptr, "FloorMessage is made by make() only");
  }
  return nullptr;
}

FloorRecord* unwrap_receiver(napi_env env, napi_callback_info info) {
  napi_value receiver = nullptr;
  void* data = nullptr;
  if (!ok(env, napi_get_cb_info(env, info, nullptr, nullptr, &receiver, nullptr),
          "napi_get_cb_info failed") ||
      !ok(env, napi_unwrap(env, receiver, &data), "receiver is no FloorMessage")) {
    return nullptr;
  }
  return static_cast<FloorRecord*>(data);
}

template <char* FloorRecord::*Text, std::size_t FloorRecord::*Size>
napi_value get_text(napi_env env, napi_callback_info info) {
  FloorRecord* record = unwrap_receiver(env, info);
  napi_value result = nullptr;
  if (record == nullptr) return nullptr;
  const char* text = record->*Text != nullptr ? record->*Text : "";
  ok(env, napi_create_string_utf8(env, text, record->*Size, &result), "string failed");
  return result;
}

template <std::uint32_t FloorRecord::*Field>
napi_value get_number(napi_env env, napi_callback_info info) {
  FloorRecord* record = unwrap_receiver(env, info);
  napi_value result = nullptr;
  if (record == nullptr) return nullptr;
  ok(env, napi_create_uint32(env, record->*Field, &result), "number failed");
  return result;
}

// One entry's worth of host work: the same three calls as parseJson per entry. The constructor
// is fetched from its reference once per make() call, which only makes the floor lower.
bool append_instance(napi_env env, napi_value constructor, napi_value array, std::uint32_t index) {
  void* block = mi_malloc(sizeof(FloorRecord));
  if (block == nullptr) return ok(env, napi_generic_failure, "out of memory");
  auto* record = new (block) FloorRecord{};
  record->line = index + 2;
  record->col = 3;

  napi_value instance = nullptr;
  in_native_construction = true;
  const napi_status made = napi_new_instance(env, constructor, 0, nullptr, &instance);
  in_native_construction = false;
  if (made != napi_ok ||
      napi_wrap(env, instance, record, finalize_record, nullptr, nullptr) != napi_ok) {
    finalize_record(env, record, nullptr);
    return ok(env, made != napi_ok ? made : napi_generic_failure, "instance failed");
  }
  return ok(env, napi_set_element(env, array, index, instance), "napi_set_element failed");
}

napi_value make(napi_env env, napi_callback_info info) {
  std::size_t argc = 1;
  napi_value argv[1] = {nullptr};
  std::uint32_t count = 0;
  napi_value constructor = nullptr;
  napi_value array = nullptr;
  if (!ok(env, napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr), "cb_info failed") ||
      !ok(env, napi_get_value_uint32(env, argv[0], &count), "make(n) needs a number") ||
      !ok(env, napi_get_reference_value(env, constructor_ref, &constructor), "no constructor") ||
      !ok(env, napi_create_array(env, &array), "array failed")) {
    return nullptr;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!append_instance(env, constructor, array, i)) return nullptr;
  }
  return array;
}

napi_value finalized(napi_env env, napi_callback_info /*info*/) {
  napi_value result = nullptr;
  ok(env, napi_create_double(env, static_cast<double>(finalized_count), &result), "number failed");
  return result;
}

constexpr auto accessor_attributes =
    static_cast<napi_property_attributes>(napi_writable | napi_enumerable | napi_configurable);

napi_property_descriptor accessor(const char* name, napi_callback getter) {
  return {name, nullptr, nullptr, getter, nullptr, nullptr, accessor_attributes, nullptr};
}

}  // namespace

extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  const napi_property_descriptor accessors[] = {
      accessor("key", get_text<&FloorRecord::key, &FloorRecord::key_size>),
      accessor("value", get_text<&FloorRecord::value, &FloorRecord::value_size>),
      accessor("line", get_number<&FloorRecord::line>),
      accessor("col", get_number<&FloorRecord::col>),
  };
  napi_value constructor = nullptr;
  napi_value make_fn = nullptr;
  napi_value finalized_fn = nullptr;
  if (!ok(env,
          napi_define_class(env, "FloorMessage", NAPI_AUTO_LENGTH, construct, nullptr,
                            sizeof accessors / sizeof accessors[0], accessors, &constructor),
          "define_class failed") ||
      !ok(env, napi_create_reference(env, constructor, 1, &constructor_ref), "reference failed") ||
      !ok(env, napi_create_function(env, "make", NAPI_AUTO_LENGTH, make, nullptr, &make_fn),
          "function failed") ||
      !ok(env,
          napi_create_function(env, "finalized", NAPI_AUTO_LENGTH, finalized, nullptr,
                               &finalized_fn),
          "function failed") ||
      !ok(env, napi_set_named_property(env, exports, "make", make_fn), "export failed") ||
      !ok(env, napi_set_named_property(env, exports, "finalized", finalized_fn), "export failed") ||
      !ok(env, napi_set_named_property(env, exports, "FloorMessage", constructor),
          "export failed")) {
    return nullptr;
  }
  return exports;
}

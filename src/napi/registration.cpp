#include "napi/registration.h"

#include <atomic>
#include <cstdint>
#include <utility>

#include "napi/constructor_registry.h"
#include "napi/function_parts.h"
#include "napi/host_api.h"

namespace msgscan::napi {
namespace {

std::atomic<std::uint64_t> registration_count{0};
std::atomic<bool> first_registration_done{false};
std::atomic<napi_threadsafe_function> release_function{nullptr};
std::atomic<bool> release_function_closed{false};

void pause_briefly() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Throws the failure of a registration step; whether there was one.
bool throw_if_failed(napi_env env, napi_status status, std::string_view reason) noexcept {
  if (!failed(status)) return false;
  throw_to_js(ModuleError(status_code(status), reason), env);
  return true;
}

// A function, or another value, made and set on `exports`.
void register_value(napi_env env, napi_value exports, const ExportEntry& entry) noexcept {
  ModuleResult<napi_value> value =
      entry.kind == ExportEntry::Kind::function
          ? make_function(env, entry.name, entry.callback, entry.failure)
          : entry.create(env);
  if (!value.ok()) {
    throw_to_js(std::move(value.error()), env);
    return;
  }
  ErrorText reason("Failed to register export `");
  reason.append(entry.name).append("`");
  throw_if_failed(
      env, host<"napi_set_named_property">(env, exports, entry.name.data(), value.value()), reason);
}

// A class defined and set on `exports`; its constructor joins `registry`.
void register_class(napi_env env, napi_value exports, const ExportEntry& entry,
                    ConstructorRegistry& registry) noexcept {
  ErrorText reason("Failed to register class `");
  reason.append(entry.name).append("`");
  napi_value constructor = nullptr;
  throw_if_failed(
      env,
      host<"napi_define_class">(env, entry.name.data(), entry.name.size(), entry.callback, nullptr,
                                entry.properties.size(), entry.properties.data(), &constructor),
      reason);
  napi_ref reference = nullptr;
  host<"napi_create_reference">(env, constructor, 1, &reference);
  registry.emplace_back(entry.name, reference);
  throw_if_failed(
      env, host<"napi_set_named_property">(env, exports, entry.name.data(), constructor), reason);
}

napi_value do_nothing(napi_env, napi_callback_info) noexcept {
  return nullptr;
}

void mark_release_function_closed(napi_env, void*, void*) noexcept {
  release_function_closed.store(true, std::memory_order_relaxed);
}

void release_passed_reference(napi_env env, napi_value, void*, void* data) noexcept {
  if (env != nullptr && data != nullptr) {
    host<"napi_delete_reference">(env, static_cast<napi_ref>(data));
  }
}

// A thread-safe function through which a reference could be released from another thread. The
// module queues nothing on it; it is unref'd so that it never keeps the event loop alive.
void make_release_function(napi_env env) noexcept {
  napi_value function = nullptr;
  if (throw_if_failed(
          env, host<"napi_create_function">(env, "custom_gc", 9, do_nothing, nullptr, &function),
          "Create Custom GC Function in napi_register_module_v1 failed")) {
    return;
  }
  napi_value resource_name = nullptr;
  if (throw_if_failed(env, host<"napi_create_string_utf8">(env, "CustomGC", 8, &resource_name),
                      "Create async resource string in napi_register_module_v1")) {
    return;
  }
  napi_threadsafe_function handle = nullptr;
  if (throw_if_failed(env,
                      host<"napi_create_threadsafe_function">(
                          env, function, nullptr, resource_name, 0, 1, nullptr,
                          mark_release_function_closed, nullptr, release_passed_reference, &handle),
                      "Create Custom GC ThreadsafeFunction in napi_register_module_v1 failed")) {
    return;
  }
  if (throw_if_failed(env, host<"napi_unref_threadsafe_function">(env, handle),
                      "Unref Custom GC ThreadsafeFunction in napi_register_module_v1 failed")) {
    return;
  }
  release_function.store(handle, std::memory_order_release);
}

}  // namespace

napi_value register_exports(napi_env env, napi_value exports,
                            std::span<const ExportEntry> table) noexcept {
  resolve_host_api();
  if (registration_count.fetch_add(1, std::memory_order_acq_rel) != 0) {
    while (!first_registration_done.load(std::memory_order_acquire)) pause_briefly();
  }
  ConstructorRegistry registry;
  for (const ExportEntry& entry : table) {
    if (entry.kind == ExportEntry::Kind::class_type) {
      register_class(env, exports, entry, registry);
    } else {
      register_value(env, exports, entry);
    }
  }
  install_constructors(std::move(registry));
  if (!first_registration_done.load(std::memory_order_acquire)) make_release_function(env);
  first_registration_done.store(true, std::memory_order_release);
  return exports;
}

}  // namespace msgscan::napi

#include "napi/registration.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "napi/constructor_registry.h"
#include "napi/host_api.h"
#include "util/allocator.h"
#include "util/fatal.h"

namespace msgscan::napi {
namespace {

// A list filled at library load and read by every registration, behind its own lock. A mutex
// that cannot be taken is a broken process, so it ends it.
template <class Declaration>
class DeclarationList {
 public:
  void add(const Declaration& declaration) noexcept {
    const Lock lock(mutex_);
    entries_.push_back(declaration);
  }

  template <class Visit>
  void for_each(Visit&& visit) noexcept {
    const Lock lock(mutex_);
    for (const Declaration& declaration : entries_) visit(declaration);
  }

 private:
  class Lock {
   public:
    explicit Lock(pthread_mutex_t& mutex) noexcept : mutex_(mutex) {
      if (pthread_mutex_lock(&mutex_) != 0) fatal("Failed to lock a declaration list");
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { pthread_mutex_unlock(&mutex_); }

   private:
    pthread_mutex_t& mutex_;
  };

  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  std::vector<Declaration, Allocator<Declaration>> entries_;
};

// Constant-initialised, so that the static initialisers of other sources can fill them whatever
// the order in which sources initialise.
constinit DeclarationList<FunctionDeclaration> function_declarations;
constinit DeclarationList<ClassDeclaration> class_declarations;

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

void register_functions(napi_env env, napi_value exports, ExportPlace place) noexcept {
  function_declarations.for_each([&](const FunctionDeclaration& declaration) {
    if (declaration.place != place) return;
    ModuleResult<napi_value> function = declaration.create(env);
    if (!function.ok()) {
      throw_to_js(std::move(function.error()), env);
      return;
    }
    ErrorText reason("Failed to register export `");
    reason.append(declaration.export_name).append("`");
    throw_if_failed(env,
                    host<"napi_set_named_property">(env, exports, declaration.export_name.data(),
                                                    function.value()),
                    reason);
  });
}

ConstructorRegistry register_classes(napi_env env, napi_value exports) noexcept {
  ConstructorRegistry registry;
  class_declarations.for_each([&](const ClassDeclaration& declaration) {
    ErrorText reason("Failed to register class `");
    reason.append(declaration.name).append("`");
    napi_value constructor = nullptr;
    throw_if_failed(
        env,
        host<"napi_define_class">(env, declaration.name.data(), declaration.name.size(),
                                  declaration.constructor, nullptr, declaration.properties.size(),
                                  declaration.properties.data(), &constructor),
        reason);
    napi_ref reference = nullptr;
    host<"napi_create_reference">(env, constructor, 1, &reference);
    registry.emplace_back(declaration.name, reference);
    throw_if_failed(
        env, host<"napi_set_named_property">(env, exports, declaration.name.data(), constructor),
        reason);
  });
  return registry;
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

napi_value register_module(napi_env env, napi_value exports) noexcept {
  resolve_host_api();
  if (registration_count.fetch_add(1, std::memory_order_acq_rel) != 0) {
    while (!first_registration_done.load(std::memory_order_acquire)) pause_briefly();
  }
  register_functions(env, exports, ExportPlace::before_classes);
  install_constructors(register_classes(env, exports));
  register_functions(env, exports, ExportPlace::after_classes);
  if (!first_registration_done.load(std::memory_order_acquire)) make_release_function(env);
  first_registration_done.store(true, std::memory_order_release);
  return exports;
}

}  // namespace

void declare_function(const FunctionDeclaration& declaration) noexcept {
  function_declarations.add(declaration);
}

void declare_class(const ClassDeclaration& declaration) noexcept {
  class_declarations.add(declaration);
}

}  // namespace msgscan::napi

// The module's only exported symbol: the host calls it once per environment that loads the
// library.
extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(
    napi_env env, napi_value exports) noexcept {
  return msgscan::napi::register_module(env, exports);
}

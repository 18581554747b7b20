#pragma once
// How each environment gets what the module offers to JavaScript.
//
// The exports are one table (napi/exports.cpp), put on `exports` in its order by every
// registration: the host's call of napi_register_module_v1, once per environment (the main thread
// and each worker). A registration also installs a new constructor registry for the calling
// thread (constructor_registry.h) holding the classes it defined. The first registration in the
// process runs alone; the others wait for it. Registration failures are thrown and registration
// goes on; `exports` is always returned.

#include <node_api.h>

#include <span>
#include <string_view>

#include "napi/module_error.h"

namespace msgscan::napi {

// Makes the value of one export; a failure carries its own reason.
using ExportCreator = ModuleResult<napi_value> (*)(napi_env env) noexcept;

// One export: a function, a class or another value. Names view zero-terminated literals: they go
// to the host as C strings.
struct ExportEntry {
  enum class Kind { function, class_type, value };
  Kind kind;
  std::string_view name;
  napi_callback callback = nullptr;  // the function, or the class's constructor
  std::string_view failure;          // a function's reason when it cannot be made
  std::span<const napi_property_descriptor> properties;  // a class's
  ExportCreator create = nullptr;                        // a value's
};

constexpr ExportEntry function_export(std::string_view name, napi_callback callback,
                                      std::string_view failure) noexcept {
  return {ExportEntry::Kind::function, name, callback, failure, {}, nullptr};
}
constexpr ExportEntry class_export(std::string_view name, napi_callback constructor,
                                   std::span<const napi_property_descriptor> properties) noexcept {
  return {ExportEntry::Kind::class_type, name, constructor, {}, properties, nullptr};
}
constexpr ExportEntry value_export(std::string_view name, ExportCreator create) noexcept {
  return {ExportEntry::Kind::value, name, nullptr, {}, {}, create};
}

// Puts `table` on `exports`, as above; returns `exports`.
napi_value register_exports(napi_env env, napi_value exports,
                            std::span<const ExportEntry> table) noexcept;

#if MSGSCAN_EXTRA_EXPORTS
// The export that a test build adds to the table; that build defines it.
ExportEntry extra_export() noexcept;
#endif

}  // namespace msgscan::napi

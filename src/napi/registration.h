#pragma once
// What the module offers to JavaScript, and how each environment gets it.
//
// The exports are declared once, while the library loads and before any registration: function
// exports (a name and a creator) and classes (a name, a constructor callback and property
// descriptors), each kind in its own locked list, in declaration order. Every registration (the
// host's call of napi_register_module_v1, once per environment: the main thread and each worker)
// puts the functions, then the classes, then the functions placed after the classes on `exports`,
// and installs a new constructor registry for the calling thread (constructor_registry.h). The
// first registration in the process runs alone; the others wait for it. Registration failures are
// thrown and registration goes on; `exports` is always returned.

#include <node_api.h>

#include <span>
#include <string_view>

#include "napi/module_error.h"

namespace msgscan::napi {

// Makes the value of one export; a failure carries its own reason.
using ExportCreator = ModuleResult<napi_value> (*)(napi_env env) noexcept;

// Where a function goes on `exports`: before the classes, or after them (exports added beside
// the first ones keep those first, in their order).
enum class ExportPlace { before_classes, after_classes };

// Names view zero-terminated literals: they go to the host as C strings.
struct FunctionDeclaration {
  std::string_view export_name;
  ExportCreator create;
  ExportPlace place = ExportPlace::before_classes;
};

struct ClassDeclaration {
  std::string_view name;
  napi_callback constructor;
  std::span<const napi_property_descriptor> properties;
};

// Called from static initialisers only, while the library loads.
void declare_function(const FunctionDeclaration& declaration) noexcept;
void declare_class(const ClassDeclaration& declaration) noexcept;

}  // namespace msgscan::napi

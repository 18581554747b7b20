#pragma once
// The constructors of the module's classes in the calling thread's environment: references that
// the thread's last registration made (registration.h), looked up by class name when an
// instance is made. Each environment has its own thread, so the registry is per thread; one that
// has not registered the module has none.

#include <node_api.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "util/allocator.h"

namespace msgscan::napi {

// Class names view literals.
using ConstructorRegistry = std::vector<std::pair<std::string_view, napi_ref>,
                                        Allocator<std::pair<std::string_view, napi_ref>>>;

// Replaces the calling thread's registry.
void install_constructors(ConstructorRegistry registry) noexcept;

// The calling thread's reference to the constructor of `class_name`; nothing when there is none.
std::optional<napi_ref> constructor_reference(std::string_view class_name) noexcept;

}  // namespace msgscan::napi

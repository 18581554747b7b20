#include "napi/constructor_registry.h"

namespace msgscan::napi {
namespace {

thread_local ConstructorRegistry constructors;

}  // namespace

void install_constructors(ConstructorRegistry registry) noexcept {
  constructors = std::move(registry);
}

std::optional<napi_ref> constructor_reference(std::string_view class_name) noexcept {
  for (const auto& [name, reference] : constructors) {
    if (name == class_name) return reference;
  }
  return std::nullopt;
}

}  // namespace msgscan::napi

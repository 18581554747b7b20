#pragma once
// The names by which error messages call the JavaScript types that the host reports.

#include <js_native_api_types.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace msgscan::napi {

// "Undefined", "Null", ..., "External", then JavaScript's own name "BigInt"; "Unknown" for a
// type that a newer host may add.
constexpr std::string_view type_name(napi_valuetype type) noexcept {
  constexpr std::array<std::string_view, 10> names{
      "Undefined", "Null",   "Boolean",  "Number",   "String",
      "Symbol",    "Object", "Function", "External", "BigInt",
  };
  const auto index = static_cast<std::size_t>(type);
  return index < names.size() ? names[index] : "Unknown";
}

}  // namespace msgscan::napi

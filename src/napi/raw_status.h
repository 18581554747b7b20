#pragma once
// What a host call returned, as a napi_status this module can hold.
//
// Node-API functions return a C enum, passed as its underlying integer. A newer or faulty host
// may return a value outside what the C++ enum can hold (only what its enumerators' bit width
// allows, 0 to 31 here): holding such a value in a napi_status is undefined behaviour. Host
// results are therefore read as the integer and any value past that width becomes the largest
// one the enum holds, which no status uses; either way it is reported as "Unknown".

#include <node_api.h>

#include <type_traits>

namespace msgscan::napi {

using RawStatus = std::underlying_type_t<napi_status>;

inline constexpr RawStatus largest_holdable_status = 31;
static_assert(napi_no_external_buffers_allowed < largest_holdable_status,
              "a status with no name must remain for values the enum cannot hold");

constexpr napi_status status_from_host(RawStatus raw) noexcept {
  return static_cast<napi_status>(raw <= largest_holdable_status ? raw : largest_holdable_status);
}

}  // namespace msgscan::napi

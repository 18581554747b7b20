// Linked into the second floor only: declaring the experimental Node-API version makes the host
// run the floor's finalizers during garbage collection instead of queueing them for a later turn
// of the event loop. Shows what that kind of finalizer would save parseJson.

#include <js_native_api.h>
#include <node_api.h>

#include <cstdint>

extern "C" NAPI_MODULE_EXPORT std::int32_t node_api_module_get_api_version_v1() {
  return NAPI_VERSION_EXPERIMENTAL;
}

/*
 * Fills the host function table by handing each dlsym result, null included, to install(), which
 * swaps null for the reporting substitute.
 */
#include "napi/host_api.h"

#include <dlfcn.h>

#include "napi/stderr_line.h"
#include "util/fatal.h"

namespace msgscan::napi {

// Constant initialization sets the substitutes before any dynamic initializer runs, so even an
// early call finds a callable slot.
constinit HostApi host_api;

void report_missing_host_function(std::string_view name) noexcept {
  write_stderr_line({"Node-API symbol ", name, " has not been loaded"});
}

void resolve_host_api() noexcept {
  void* const process = ::dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
  if (process == nullptr) fatal("this should never fail");
  // The names are literals, so each view is zero-terminated.
  host_api.for_each(
      [process](auto& function) { function.install(::dlsym(process, function.name().data())); });
  ::dlclose(process);
}

}  // namespace msgscan::napi

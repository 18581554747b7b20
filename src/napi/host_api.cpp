#include "napi/host_api.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "util/fatal.h"

namespace msgscan::napi {

constinit HostApi host_api;

void report_missing_host_function(std::string_view name) noexcept {
  // One write, so that lines from several threads do not interleave.
  constexpr std::string_view prefix = "Node-API symbol ";
  constexpr std::string_view suffix = " has not been loaded\n";
  std::array<char, 160> line{};
  std::size_t size = 0;
  for (const std::string_view part : {prefix, name, suffix}) {
    const std::size_t take = std::min(part.size(), line.size() - size);
    std::memcpy(line.data() + size, part.data(), take);
    size += take;
  }
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), size);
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

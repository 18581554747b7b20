// The WebAssembly build's internal faults: a module has no standard error of its own, so the
// message is kept where its caller can read it (msgscan_fatal_message) after the trap that
// follows, which stops the call and leaves the instance for the caller to drop.
#include "util/fatal.h"

#include <algorithm>
#include <cstddef>

#include "wasm/export.h"

namespace msgscan {
namespace {

constexpr std::size_t message_room = 256;
char fatal_message[message_room];

}  // namespace

void fatal(std::string_view message, SourcePlace) noexcept {
  const std::size_t size = std::min(message.size(), message_room - 1);
  std::copy_n(message.data(), size, fatal_message);
  fatal_message[size] = '\0';
  __builtin_trap();
}

}  // namespace msgscan

MSGSCAN_EXPORT("msgscan_fatal_message") const char* msgscan_fatal_message() noexcept {
  return msgscan::fatal_message;
}

#include "util/fatal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace msgscan {

void fatal(std::string_view message, SourcePlace where) noexcept {
  // One write of a fixed-size line: no allocation, since memory may be what ran out.
  const long thread = syscall(SYS_gettid);
  std::fprintf(stderr, "msgscan: fatal error on thread %ld at %s:%u (%s): %.*s\n", thread,
               where.file, where.line, where.function, static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace msgscan

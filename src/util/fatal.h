#pragma once
// Internal faults (a broken invariant, exhausted memory) are never reported to callers: they write
// one diagnostic naming the thread, the source location and the message to standard error, then
// abort the process.

#include <string_view>

namespace msgscan {

// The caller's place in the source. (std::source_location is not usable with every compiler that
// builds this project: clang 14 with libstdc++ 12 lacks it.)
struct SourcePlace {
  const char* file;
  unsigned line;
  const char* function;
  static constexpr SourcePlace here(const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE(),
                                    const char* function = __builtin_FUNCTION()) noexcept {
    return {file, line, function};
  }
};

[[noreturn]] void fatal(std::string_view message, SourcePlace where = SourcePlace::here()) noexcept;

}  // namespace msgscan

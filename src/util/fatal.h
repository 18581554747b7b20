#pragma once
// Internal faults (a broken invariant, exhausted memory) are never reported to callers: they write
// one diagnostic naming the thread, the source location and the message to standard error, then
// abort the process.

#include <source_location>
#include <string_view>

namespace msgscan {

[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current()) noexcept;

}  // namespace msgscan

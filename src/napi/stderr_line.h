#pragma once
// One line to standard error, for reports that must not end the process: the parts and a line
// feed, in a single write so that lines from several threads do not interleave, and without
// allocating. A line longer than 255 bytes is cut.

#include <initializer_list>
#include <string_view>

namespace msgscan::napi {

void write_stderr_line(std::initializer_list<std::string_view> parts) noexcept;

}  // namespace msgscan::napi

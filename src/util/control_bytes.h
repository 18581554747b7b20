#pragma once
// The first byte in [start, end) that is a control character (below 0x20) or a backslash: what a
// strict reading of a JSON string must look at, found sixteen bytes at a time. Null when there is
// none. Reads nothing outside the range.

namespace msgscan {

const char* find_control_or_backslash(const char* start, const char* end) noexcept;

}  // namespace msgscan

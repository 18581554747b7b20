#pragma once
// The numbers that a binding hands over for one entry of a span scan (parser/entry_spans.h), in
// this order, span_stride of them per entry: keyStart, keyEnd, valueStart, valueEnd (UTF-16 code
// units, each token with its quotes, end exclusive), line, col, and escaped (1 when the value
// holds escapes, 0 otherwise). Every binding lays its spans out so and tells its callers these
// names, so that readers of the numbers keep no copy of the order.

#include <array>
#include <cstddef>
#include <string_view>

namespace msgscan {

inline constexpr std::array<std::string_view, 7> span_fields{
    "keyStart", "keyEnd", "valueStart", "valueEnd", "line", "col", "escaped",
};
inline constexpr std::size_t span_stride = span_fields.size();

}  // namespace msgscan

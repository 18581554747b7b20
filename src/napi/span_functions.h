#pragma once
// scanTextSpans(text) and scanUtf8Spans(bytes): the scan behind the package's scanJson and
// scanJsonFile, which build plain entry objects in JavaScript by slicing the caller's own text.
//
// Both return an Array [numbers, decoded, text], made of as few values as the result allows:
//   numbers   one Uint32Array: span_stride numbers per entry in text order, as span_fields names
//             them (parser/span_fields.h); then where each decoded value ends in `decoded` (UTF-16
//             units), one for each entry marked escaped, in order; then the span_trailer numbers
//             of span_trailer_fields, last;
//   decoded   the decoded values of the entries marked escaped, one after another in one string
//             (a hole in the Array if none);
//   text      scanUtf8Spans only (a hole otherwise): the string the bytes decode to, which its
//             offsets index (made here because the host's own UTF-8 decoding is several times
//             slower).
// The trailer: entries, decoded (their count), replaced (1 when `text` held a lone surrogate,
// which the scan read as U+FFFD: slices of such a text must have theirs replaced too to match
// the decoded values), problem (0 when the text is one complete flat JSON catalogue; otherwise 1
// and offset (UTF-16 units), line, col and reason, the index of one of parser/departure.h's
// reasons in problemReasons: the first place where it departs from one, parser/entry_spans.h).
// scanUtf8Spans reads UTF-8 bytes (a Uint8Array, a Buffer among them) that the caller has
// checked. The entries are exactly those that parseJson gives for the same text. Neither holds
// native memory for its result; their large blocks stay for the next call (scan_scratch.h).
//
// The layout of the spans and the list of reasons are exports of their own (spanLayout:
// {stride, keyStart: 0, keyEnd: 1, ...}; problemReasons: the reasons in flat_problem_names'
// order, flat_code), so that JavaScript reads them from here rather than keeping a copy. The
// trailer's order is span_trailer_fields', which lib/scan.js and the WebAssembly reader
// (lib/wasm_scan.js) follow.

#include <node_api.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "napi/module_error.h"
#include "parser/span_fields.h"

namespace msgscan::napi {

inline constexpr std::array<std::string_view, 8> span_trailer_fields{
    "entries", "decoded", "replaced", "problem", "offset", "line", "col", "reason"};
inline constexpr std::size_t span_trailer = span_trailer_fields.size();

napi_value scan_text_spans(napi_env env, napi_callback_info info) noexcept;
napi_value scan_utf8_spans(napi_env env, napi_callback_info info) noexcept;

// The values of spanLayout and problemReasons.
ModuleResult<napi_value> create_span_layout(napi_env env) noexcept;
ModuleResult<napi_value> create_problem_reasons(napi_env env) noexcept;

}  // namespace msgscan::napi

#pragma once
// scanTextSpans(text) and scanUtf8Spans(bytes): the scan behind the package's scanJson and
// scanJsonFile, which build plain entry objects in JavaScript by slicing the caller's own text.
//
// Both return {spans, decoded, replaced, problem, text}:
//   spans     a Uint32Array, span_stride numbers per entry in text order, as span_fields names
//             them (parser/span_fields.h);
//   decoded   the decoded values of the entries marked 1, in order (an Array; undefined if none);
//   replaced  true when `text` held a lone surrogate, which the scan read as U+FFFD: slices of
//             such a text must have theirs replaced too to match the decoded values;
//   problem   undefined when the text is one complete flat JSON catalogue; otherwise
//             {offset (UTF-16 units), line, col, reason}, the first place where it departs from
//             one (parser/entry_spans.h; reason is one of parser/departure.h's reasons);
//   text      scanUtf8Spans only (undefined otherwise): the string the bytes decode to, which
//             its offsets index (made here because the host's own UTF-8 decoding is several
//             times slower).
// scanUtf8Spans reads UTF-8 bytes (a Uint8Array, a Buffer among them) that the caller has
// checked. The entries are exactly those that parseJson gives for the same text. Neither keeps
// native memory after it returns.
//
// The layout of the spans and the list of reasons are exports of their own (spanLayout:
// {stride, keyStart: 0, keyEnd: 1, ...}; problemReasons: the reasons in Departure's order), so
// that JavaScript reads them from here rather than keeping a copy.

#include <node_api.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "napi/module_error.h"
#include "parser/span_fields.h"

namespace msgscan::napi {

napi_value scan_text_spans(napi_env env, napi_callback_info info) noexcept;
napi_value scan_utf8_spans(napi_env env, napi_callback_info info) noexcept;

// The values of spanLayout and problemReasons.
ModuleResult<napi_value> create_span_layout(napi_env env) noexcept;
ModuleResult<napi_value> create_problem_reasons(napi_env env) noexcept;

}  // namespace msgscan::napi

#pragma once
// scanTextSpans(text) and scanUtf8Spans(bytes): the scan behind the package's scanJson and
// scanJsonFile, which build plain entry objects in JavaScript by slicing the caller's own text.
//
// Both return the scan's record (napi/record_value.h) of the kind `spans` (record/record_schema.h
// says what each of its numbers means): the entries' token ranges and positions in text order,
// the decoded values of the entries marked escaped as one run, and where the text first departs
// from one complete flat JSON catalogue (parser/entry_spans.h), its reason an index into
// flatReasons; scanUtf8Spans adds the string the bytes decode to, which its offsets index.
// scanUtf8Spans reads UTF-8 bytes (a Uint8Array, a Buffer among them) that the caller has
// checked. The entries are exactly those that parseJson gives for the same text. Neither holds
// native memory for its result; their large blocks stay for the next call (scan_scratch.h).
//
// problemReasons, an export of its own, lists the reasons in flat_problem_names' order
// (flat_code), as the record's table does.

#include <node_api.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "napi/module_error.h"
#include "parser/span_fields.h"

namespace msgscan::napi {

napi_value scan_text_spans(napi_env env, napi_callback_info info) noexcept;
napi_value scan_utf8_spans(napi_env env, napi_callback_info info) noexcept;

// The value of problemReasons.
ModuleResult<napi_value> create_problem_reasons(napi_env env) noexcept;

}  // namespace msgscan::napi

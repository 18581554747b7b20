#pragma once
// scanTextSpans(text) and scanUtf8Spans(bytes): the scan behind the package's scanJson and
// scanJsonFile, which build plain entry objects in JavaScript by slicing the caller's own text.
//
// Both return [spans, decoded, replaced, problem]:
//   spans     a Uint32Array, span_stride numbers per entry in text order: keyStart, keyEnd,
//             valueStart, valueEnd (UTF-16 code units, each token with its quotes, end
//             exclusive), line, col, and 1 when the value holds escapes (0 otherwise);
//   decoded   the decoded values of the entries marked 1, in order (an Array; undefined if none);
//   replaced  true when `text` held a lone surrogate, which the scan read as U+FFFD: slices of
//             such a text must have theirs replaced too to match the decoded values;
//   problem   undefined when the text is one complete flat JSON catalogue; otherwise
//             [offset (UTF-16 units), line, col, reason], the first place where it departs
//             from one (parser/strict_reading.h; reason is one of departure_codes).
// scanUtf8Spans reads UTF-8 bytes (a Uint8Array, a Buffer among them) that the caller has
// checked, and adds a fifth element: the string those bytes decode to, which its offsets index
// (made here because the host's own UTF-8 decoding is several times slower). The entries are
// exactly those that parseJson gives for the same text. Neither keeps native memory after it
// returns.

#include <node_api.h>

#include <cstddef>

namespace msgscan::napi {

inline constexpr std::size_t span_stride = 7;

napi_value scan_text_spans(napi_env env, napi_callback_info info) noexcept;
napi_value scan_utf8_spans(napi_env env, napi_callback_info info) noexcept;

}  // namespace msgscan::napi

#pragma once
// scanCatalogText(text, layout, separator) and scanCatalogUtf8(bytes, layout, separator): the
// scan behind the package's scanCatalog and scanCatalogFile, which build the message objects in
// JavaScript by slicing the caller's own text. `layout` is a LayoutChoice number
// (catalog/layouts.h); `separator` the string that joins a path into a key.
//
// Both return [stream, count, decoded, replaced, problems, layout, locale]:
//   stream    a Uint32Array, per message in text order: the count of leading path segments
//             shared with the previous message, the count of segments added, keyStart, keyEnd,
//             valueStart, valueEnd (UTF-16 units, each token with its quotes), line, col,
//             flags (catalog_flag_*), descriptionStart, descriptionEnd (0 without one); then
//             per added segment: its kind (catalog_segment_*) and two numbers (a name's token
//             range; an index and 0);
//   count     the number of messages;
//   decoded   the decoded texts of escaped names, values and descriptions, in the order the
//             stream names them (an Array; undefined if none);
//   replaced  true when the text held a lone surrogate, read as U+FFFD;
//   problems  an Array of [reason index (catalogProblemReasons), offset, line, col, key or
//             undefined], in text order;
//   layout    the index of the layout used (layout_names);
//   locale    an ARB file's decoded `@@locale`, or undefined.
// scanCatalogUtf8 reads checked UTF-8 bytes and adds the text they decode to as an eighth
// element.

#include <node_api.h>

#include <cstdint>

#include "napi/module_error.h"

namespace msgscan::napi {

inline constexpr std::uint32_t catalog_header_stride = 11;
inline constexpr std::uint32_t catalog_flag_value_decoded = 1;
inline constexpr std::uint32_t catalog_flag_description = 2;
inline constexpr std::uint32_t catalog_flag_description_decoded = 4;
inline constexpr std::uint32_t catalog_segment_name = 0;
inline constexpr std::uint32_t catalog_segment_decoded_name = 1;
inline constexpr std::uint32_t catalog_segment_index = 2;

napi_value scan_catalog_text(napi_env env, napi_callback_info info) noexcept;
// The exports catalogProblemReasons (the reasons' names by index) and catalogLayouts (the
// layouts' names by index).
ModuleResult<napi_value> create_catalog_problem_reasons(napi_env env) noexcept;
ModuleResult<napi_value> create_catalog_layouts(napi_env env) noexcept;
napi_value scan_catalog_utf8(napi_env env, napi_callback_info info) noexcept;

}  // namespace msgscan::napi

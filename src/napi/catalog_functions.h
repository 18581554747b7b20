#pragma once
// scanCatalogText(text, layout, separator) and scanCatalogUtf8(bytes, layout, separator): the
// scan behind the package's scanCatalog and scanCatalogFile, which build the message objects in
// JavaScript by slicing the caller's own text. `layout` is a LayoutChoice number
// (catalog/layouts.h); `separator` the string that joins a path into a key.
//
// Both return [stream, count, decoded, replaced, problems, layout, locale]:
//   stream    a Uint32Array: the count of decoded texts, where each ends in `decoded` (UTF-16
//             units), then the message stream of catalog/message_stream.h;
//   count     the number of messages;
//   decoded   the decoded texts of escaped names, values and descriptions, in the order the
//             stream names them, one after another in one string (undefined if none);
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

napi_value scan_catalog_text(napi_env env, napi_callback_info info) noexcept;
// The exports catalogProblemReasons (the reasons' names by index) and catalogLayouts (the
// layouts' names by index).
ModuleResult<napi_value> create_catalog_problem_reasons(napi_env env) noexcept;
ModuleResult<napi_value> create_catalog_layouts(napi_env env) noexcept;
napi_value scan_catalog_utf8(napi_env env, napi_callback_info info) noexcept;

}  // namespace msgscan::napi

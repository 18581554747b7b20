#pragma once
// scanCatalogText(text, layout, separator) and scanCatalogUtf8(bytes, layout, separator): the
// scan behind the package's scanCatalog and scanCatalogFile, which build the message objects in
// JavaScript by slicing the caller's own text. `layout` is a LayoutChoice number
// (catalog/layouts.h); `separator` the string that joins a path into a key.
//
// Both return the scan's record (napi/record_value.h) of the kind `catalog`, as
// record/catalog_record.h writes it and record/record_schema.h names its numbers: the messages'
// and their path segments' rows, the decoded texts of escaped names, values and descriptions,
// the problems with the keys they name, the layout used and an ARB file's `@@locale`.
// scanCatalogUtf8 reads checked UTF-8 bytes and adds the string they decode to after the runs.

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

// The module's exports, in the order they stand on `exports`: the three that a catalogue reader
// uses first (parseJson, parseJsonFile, Message), then the scans behind scanJson and scanJsonFile
// and what their results mean, then the structured catalogue scan's, then the usage reader's, then
// the strict reader's, then the table of the records the scans return. Registration
// (registration.h) puts them there for every environment.

#include "napi/catalog_functions.h"
#include "napi/message_class.h"
#include "napi/parse_functions.h"
#include "napi/record_value.h"
#include "napi/registration.h"
#include "napi/span_functions.h"

namespace msgscan::napi {
napi_value scan_usages(napi_env env, napi_callback_info info) noexcept;  // usage_functions.cpp
napi_value read_structure(napi_env env,
                          napi_callback_info info) noexcept;  // structure_functions.cpp
namespace {

napi_value register_module(napi_env env, napi_value exports) noexcept {
  const ExportEntry table[] = {
    function_export("parseJson", parse_json, "Failed to register function `parse_json`"),
    function_export("parseJsonFile", parse_json_file,
                    "Failed to register function `parse_json_file`"),
#if MSGSCAN_EXTRA_EXPORTS
    // Before the class, where the test build's fault cases count its host calls.
    extra_export(),
#endif
    class_export(message_class_name, construct_message, message_accessors()),
    function_export("scanTextSpans", scan_text_spans,
                    "Failed to register function `scanTextSpans`"),
    function_export("scanUtf8Spans", scan_utf8_spans,
                    "Failed to register function `scanUtf8Spans`"),
    // The reasons a problem of theirs can give.
    value_export("problemReasons", create_problem_reasons),
    // The structured catalogue scan behind lib/catalog.js, and what its numbers name.
    function_export("scanCatalogText", scan_catalog_text,
                    "Failed to register function `scanCatalogText`"),
    function_export("scanCatalogUtf8", scan_catalog_utf8,
                    "Failed to register function `scanCatalogUtf8`"),
    value_export("catalogProblemReasons", create_catalog_problem_reasons),
    value_export("catalogLayouts", create_catalog_layouts),
    function_export("scanUsages", scan_usages, "Failed to register function `scanUsages`"),
    // The strict reader's tape and fault, for lib/structure.js.
    function_export("readStructure", read_structure, "Failed to register function `readStructure`"),
    // What every scan's result record holds, for lib/record.js to read them by.
    value_export("recordSchema", create_record_schema),
  };
  return register_exports(env, exports, table);
}

}  // namespace
}  // namespace msgscan::napi

// The module's only exported symbol: the host calls it once per environment that loads the
// library.
extern "C" __attribute__((visibility("default"))) napi_value napi_register_module_v1(
    napi_env env, napi_value exports) noexcept {
  return msgscan::napi::register_module(env, exports);
}

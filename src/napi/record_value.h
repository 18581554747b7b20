#pragma once
// A result record (record/record_writer.h) as the Node-API functions hand it over: an Array of
// the record's words in one Uint32Array, then each of its runs as a string (a hole where a run is
// empty; an Array of strings, each a whole number of its texts, where it is long), then `text` when the caller gives one (the string a UTF-8 scan's offsets index, made
// here because the host's own UTF-8 decoding is several times slower). lib/record.js reads it.

#include <node_api.h>

#include "napi/module_error.h"
#include "napi/scan_scratch.h"
#include "record/record_writer.h"

namespace msgscan::napi {

ModuleResult<napi_value> record_value(napi_env env, const record::RecordWriter& record,
                                      ScanScratch& scratch, napi_value text = nullptr) noexcept;

// The failure of a text whose offsets would not fit 32 bits, in the record's words for it.
inline constexpr Failure text_too_long(StatusCode::generic_failure, record::too_long_message);

// The value of the recordSchema export: the record's table as JSON text.
ModuleResult<napi_value> create_record_schema(napi_env env) noexcept;

}  // namespace msgscan::napi

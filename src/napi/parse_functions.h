#pragma once
// parseJson(text) and parseJsonFile(path): a catalogue into an array of Message instances, one
// element per entry in text order (length = number of entries, no holes). Only a string
// primitive is accepted as argument; further arguments are ignored.

#include <node_api.h>

#include "napi/module_error.h"
#include "util/owned_text.h"

namespace msgscan::napi {

napi_value parse_json(napi_env env, napi_callback_info info) noexcept;
napi_value parse_json_file(napi_env env, napi_callback_info info) noexcept;

// Scans `text` (owned for the call, released on every way out) into a new array. A text the
// scanner cannot read to the end is no failure: the entries before the unreadable one are the
// result.
ModuleResult<napi_value> collect_messages(napi_env env, OwnedText text) noexcept;

}  // namespace msgscan::napi

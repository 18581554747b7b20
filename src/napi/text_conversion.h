#pragma once
// JavaScript strings into module-owned UTF-8 text.
//
// A string is read in exactly two host calls: its UTF-8 length, then one copy into a block of
// length + 1 bytes (the host writes a terminating zero). Nothing is coerced: any value that is
// not a string primitive fails, and the error describes the value ("Number 42 ",
// "Object {"a":1}", "function f(..) ", ...) so that the caller can see what was passed. A
// description that needs the text of another value (a function's `name`, what JSON.stringify
// gave) describes that one in turn, at most 8 deep; below that a value is named by its type.

#include <node_api.h>

#include "napi/module_error.h"
#include "util/owned_text.h"
#include "util/result.h"

namespace msgscan::napi {

// The two-call read alone. A failure's reason says which read failed, as the conversion error's
// message begins: "Failed to convert JavaScript value `" (the length query) or
// "Failed to convert napi `" (the copy).
Result<OwnedText, Failure> read_js_string(napi_env env, napi_value value) noexcept;

// The two-call read, with a failure turned into the conversion error (status of the failed read,
// message describing the value). If describing the value fails, that failure is the error; a
// JSON.stringify that throws gives a record that captures what it threw.
ModuleResult<OwnedText> text_from_js(napi_env env, napi_value value) noexcept;

}  // namespace msgscan::napi

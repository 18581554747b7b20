#pragma once
// The JavaScript class Message: one catalogue entry per instance.
//
// Every instance wraps one native record, a ParsedEntry (one allocation, besides its two texts),
// from the moment it is made until the host finalises it; the accessors `key`, `value`, `line` and
// `col` on the prototype read and write the record's fields, and act only on a receiver that wraps
// one of the module's live records (live_records.h): any other object, one that another addon
// wraps included, fails as an object that wraps nothing does. Instances are made only by the
// module: calling the class from JavaScript throws. The class is defined at registration from
// its constructor callback and accessors (napi/exports.cpp).

#include <node_api.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "napi/module_error.h"
#include "parser/parsed_entry.h"

namespace msgscan::napi {

inline constexpr std::string_view message_class_name = "Message";

// The class's constructor callback, which throws unless the module itself is making an instance,
// and the accessors of its prototype.
napi_value construct_message(napi_env env, napi_callback_info info) noexcept;
std::span<const napi_property_descriptor> message_accessors() noexcept;

// Turns records into instances for one call on one environment (create_message_instance). The
// thread's constructor is looked up at the first instance and reused for the rest of the call,
// so that each further instance costs exactly napi_new_instance and napi_wrap. A factory lives
// within one call, on the calling thread.
class MessageFactory {
 public:
  explicit MessageFactory(napi_env env) noexcept;

  // The record's ownership passes: to the instance on success, released on failure. A failure
  // is a Failure, so that the per-entry success path moves no error record.
  // The texts are UTF-8 and may hold U+0000.
  Result<napi_value, Failure> create(ParsedEntry record) noexcept;

 private:
  napi_env env_;
  napi_value constructor_ = nullptr;
  // This thread's construction flag, found once per call rather than once per instance.
  bool* in_native_construction_;
};

}  // namespace msgscan::napi

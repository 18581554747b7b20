// scanUsages(text, rules): the usage reader (usage/usage_reader.h) behind findKeyUsages
// (lib/usage/). `rules` is the rules' text (usage/usage_output.h) and the result is the reader's
// record (record/usage_record.h, napi/record_value.h). Bad arguments and a text too long for
// 32-bit offsets throw; the reader itself cannot fail.

#include <node_api.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "napi/function_parts.h"
#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/record_value.h"
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "record/record_writer.h"
#include "record/usage_record.h"
#include "usage/usage_output.h"
#include "util/growable_buffer.h"

namespace msgscan::napi {

namespace {

struct UsageArguments {
  napi_value text = nullptr;
  napi_value rules = nullptr;
};

Result<UsageArguments, Failure> usage_arguments(napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 2;
  std::array<napi_value, 2> values{};
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, values.data(), nullptr, nullptr),
              "Failed to read the arguments");
  if (count < 2) return Failure(StatusCode::invalid_arg, "Expected a text and its rules");
  return UsageArguments{values[0], values[1]};
}

// A string's UTF-8 form in `bytes`.
Result<std::string_view, Failure> utf8_of(napi_env env, napi_value value,
                                          GrowableBuffer<char>& bytes,
                                          std::string_view what) noexcept {
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, value, nullptr, 0, &size), what);
  if (record::too_long(std::uint64_t{size} + 1)) return text_too_long;
  if (!fit(bytes, size + 1)) return out_of_memory;
  MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, value, bytes.data(), size + 1, &size), what);
  return std::string_view(bytes.data(), size);
}

ModuleResult<napi_value> scan_usages_of(napi_env env, const UsageArguments& args,
                                        ScanScratch& scratch) noexcept {
  Result<std::string_view, Failure> rules_text =
      utf8_of(env, args.rules, scratch.decoded, "The rules must be a string");
  MSGSCAN_TRY(rules_text);
  usage::RuleSet rules;
  if (!usage::parse_rules(rules_text.value(), rules)) {
    return Failure(StatusCode::invalid_arg, record::statuses[record::status_bad_rules].message);
  }
  Result<std::string_view, Failure> text =
      utf8_of(env, args.text, scratch.bytes, "The text to read must be a string");
  MSGSCAN_TRY(text);
  const usage::UsageOutput out = usage::read_usages(text.value(), rules.view());
  return record_value(env, record::usages::record(out), scratch);
}

}  // namespace

napi_value scan_usages(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, usage_arguments, scan_usages_of);
}

}  // namespace msgscan::napi

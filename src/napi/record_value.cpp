#include "napi/record_value.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "napi/host_api.h"
#include "napi/scan_values.h"
#include "record/record_schema.h"

namespace msgscan::napi {
namespace {

Result<napi_value, Failure> run_string(napi_env env, const record::RunText& run,
                                       ScanScratch& scratch) noexcept {
  napi_value string = nullptr;
  switch (run.encoding) {
    case record::Encoding::utf16:
      MSGSCAN_TRY(
          host<"napi_create_string_utf16">(env, run.units.data(), run.units.size(), &string),
          "Failed to create a text of the scan result");
      return string;
    case record::Encoding::latin1:
    case record::Encoding::ascii:
      MSGSCAN_TRY(
          host<"napi_create_string_latin1">(env, run.bytes.data(), run.bytes.size(), &string),
          "Failed to create a text of the scan result");
      return string;
    case record::Encoding::utf8:
      break;
  }
  return string_from_utf8(env, run.bytes, false, scratch.text_units,
                          "Failed to create a text of the scan result");
}

}  // namespace

ModuleResult<napi_value> record_value(napi_env env, const record::RecordWriter& record,
                                      ScanScratch& scratch, napi_value text) noexcept {
  const std::size_t words = record.words();
  void* data = nullptr;
  napi_value buffer = nullptr;
  napi_value array = nullptr;
  MSGSCAN_TRY(host<"napi_create_arraybuffer">(env, words * sizeof(std::uint32_t), &data, &buffer),
              "Failed to create the scan result");
  record.write(static_cast<std::uint32_t*>(data));
  MSGSCAN_TRY(host<"napi_create_typedarray">(env, napi_uint32_array, words, buffer, 0, &array),
              "Failed to create the scan result");
  const std::size_t runs = record.run_count();
  const std::size_t size = 1 + runs + (text != nullptr ? 1 : 0);
  napi_value result = nullptr;
  MSGSCAN_TRY(host<"napi_create_array_with_length">(env, size, &result),
              "Failed to create the scan result");
  MSGSCAN_TRY(host<"napi_set_element">(env, result, 0, array),
              "Failed to set a field of the scan result");
  for (std::uint32_t i = 0; i < runs; ++i) {
    const record::RunText& run = record.run_text(i);
    if (run.empty()) continue;
    Result<napi_value, Failure> string = run_string(env, run, scratch);
    MSGSCAN_TRY(string);
    MSGSCAN_TRY(host<"napi_set_element">(env, result, 1 + i, string.value()),
                "Failed to set a field of the scan result");
  }
  if (text != nullptr) {
    MSGSCAN_TRY(host<"napi_set_element">(env, result, static_cast<std::uint32_t>(1 + runs), text),
                "Failed to set a field of the scan result");
  }
  return result;
}

ModuleResult<napi_value> create_record_schema(napi_env env) noexcept {
  napi_value schema = nullptr;
  MSGSCAN_TRY(host<"napi_create_string_latin1">(env, record::schema_json.data(),
                                                record::schema_json.size(), &schema),
              "Failed to create `recordSchema`");
  return schema;
}

}  // namespace msgscan::napi

#include "napi/record_value.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "napi/host_api.h"
#include "napi/scan_values.h"
#include "record/record_schema.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::napi {
namespace {

// A run's text from `begin` to `end` (UTF-16 units; its bytes are units unless it is UTF-16).
Result<napi_value, Failure> piece_string(napi_env env, const record::RunText& run,
                                         std::u16string_view units, std::size_t begin,
                                         std::size_t end) noexcept {
  napi_value string = nullptr;
  if (run.encoding == record::Encoding::latin1 || run.encoding == record::Encoding::ascii) {
    MSGSCAN_TRY(
        host<"napi_create_string_latin1">(env, run.bytes.data() + begin, end - begin, &string),
        "Failed to create a text of the scan result");
  } else {
    MSGSCAN_TRY(host<"napi_create_string_utf16">(env, units.data() + begin, end - begin, &string),
                "Failed to create a text of the scan result");
  }
  return string;
}

// The run as one string, or an Array of its pieces.
Result<napi_value, Failure> run_value(napi_env env, const record::RunText& run,
                                      std::span<const std::uint32_t> ends,
                                      ScanScratch& scratch) noexcept {
  std::u16string_view units = run.units;
  if (run.encoding == record::Encoding::utf8) {
    GrowableBuffer<char16_t>& converted = scratch.text_units;
    if (!fit(converted, run.bytes.size() + 1)) return out_of_memory;
    units = {converted.data(), utf8_to_utf16(run.bytes, converted.data())};
  }
  const std::size_t total =
      run.encoding == record::Encoding::utf16 || run.encoding == record::Encoding::utf8
          ? units.size()
          : run.bytes.size();
  if (total <= record::piece_units || ends.empty()) return piece_string(env, run, units, 0, total);
  napi_value pieces = nullptr;
  MSGSCAN_TRY(host<"napi_create_array">(env, &pieces), "Failed to create the scan result");
  std::size_t begin = 0;
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const bool last = i + 1 == ends.size();
    if (!last && ends[i + 1] - begin <= record::piece_units) continue;
    Result<napi_value, Failure> piece = piece_string(env, run, units, begin, ends[i]);
    MSGSCAN_TRY(piece);
    MSGSCAN_TRY(host<"napi_set_element">(env, pieces, count++, piece.value()),
                "Failed to set a field of the scan result");
    begin = ends[i];
  }
  return pieces;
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
    Result<napi_value, Failure> string = run_value(env, run, record.run_ends(i), scratch);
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

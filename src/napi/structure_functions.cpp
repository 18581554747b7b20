// readStructure(text, stop, separator): the strict reader's tape and fault (json/reader.h) as
// a result record of the kind `tape` (record/tape_record.h), handed over as every scan's is
// (napi/record_value.h) for lib/structure.js to read through lib/record.js. `stop` is a
// UTF-16 offset to read up to, or 0xFFFFFFFF to read the whole text; `separator` (a string, or
// left out) is what the summary looks for in member names. Internal: lib/structure.js is its one
// caller. Bad arguments, a text too long for 32-bit offsets and memory that is not to be had throw.

#include <node_api.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "json/tape_record.h"
#include "napi/function_parts.h"
#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/record_value.h"
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "record/tape_record.h"
#include "util/growable_buffer.h"
#include "util/utf16_to_utf8.h"

namespace msgscan::napi {

namespace {

struct StructureArguments {
  napi_value text = nullptr;
  std::uint32_t stop = read_whole;
  napi_value separator = nullptr;  // null: none given
};

Result<StructureArguments, Failure> structure_arguments(napi_env env,
                                                        napi_callback_info info) noexcept {
  std::size_t count = 3;
  std::array<napi_value, 3> values{};
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, values.data(), nullptr, nullptr),
              "Failed to read the arguments");
  if (count < 2) return Failure(StatusCode::invalid_arg, "Expected a text and where to stop");
  StructureArguments args{values[0], read_whole, count >= 3 ? values[2] : nullptr};
  MSGSCAN_TRY(host<"napi_get_value_uint32">(env, values[1], &args.stop),
              "Where to stop must be a number");
  return args;
}

ModuleResult<napi_value> read_structure_of(napi_env env, const StructureArguments& args,
                                           ScanScratch& scratch) noexcept {
  // The UTF-16 copy and the core's conversion: the host's own UTF-8 writing measured several
  // times slower on text that is not ASCII. Lone surrogates become U+FFFD.
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, args.text, nullptr, 0, &size),
              "The text to read must be a string");
  if (size * utf8_bytes_per_unit >= std::numeric_limits<std::uint32_t>::max()) {
    return text_too_long;
  }
  GrowableBuffer<char>& separator = scratch.decoded;
  std::size_t separator_size = 0;
  if (args.separator != nullptr) {
    constexpr std::string_view what = "The separator must be a string";
    MSGSCAN_TRY(
        host<"napi_get_value_string_utf8">(env, args.separator, nullptr, 0, &separator_size), what);
    if (!fit(separator, separator_size + 1)) return out_of_memory;
    MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, args.separator, separator.data(),
                                                   separator_size + 1, &separator_size),
                what);
  }
  GrowableBuffer<char16_t>& units = scratch.units;
  if (!fit(units, size + 1)) return out_of_memory;
  std::size_t copied = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, args.text, units.data(), size + 1, &copied),
              "Failed to copy the text to read");
  copied = std::min(copied, size);
  GrowableBuffer<char>& bytes = scratch.bytes;
  if (!fit(bytes, copied * utf8_bytes_per_unit + 1)) return out_of_memory;
  const Utf8Conversion converted = utf16_to_utf8({units.data(), copied}, bytes.data());
  const std::optional<TapeRows> rows =
      read_tape(std::string_view(bytes.data(), converted.size), args.stop, converted.ascii,
                std::string_view(separator.data(), separator_size));
  if (!rows) return out_of_memory;
  return record_value(env, record::tape::record(*rows), scratch);
}

}  // namespace

napi_value read_structure(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, structure_arguments, read_structure_of);
}

}  // namespace msgscan::napi

// readStructure(text, stop): the strict reader's tape and fault (json/reader.h) as the record of
// json/tape_record.h, one Uint32Array that lib/structure.js decodes. `stop` is a UTF-16 offset to
// read up to, or 0xFFFFFFFF to read the whole text. Internal: lib/structure.js is its one caller.
// Bad arguments, a text too long for 32-bit offsets and memory that is not to be had throw.

#include <node_api.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "json/tape_record.h"
#include "napi/function_parts.h"
#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "util/growable_buffer.h"

namespace msgscan::napi {

namespace {

struct StructureArguments {
  napi_value text = nullptr;
  std::uint32_t stop = read_whole;
};

Result<StructureArguments, Failure> structure_arguments(napi_env env,
                                                        napi_callback_info info) noexcept {
  std::size_t count = 2;
  std::array<napi_value, 2> values{};
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, values.data(), nullptr, nullptr),
              "Failed to read the arguments");
  if (count < 2) return Failure(StatusCode::invalid_arg, "Expected a text and where to stop");
  StructureArguments args{values[0], read_whole};
  MSGSCAN_TRY(host<"napi_get_value_uint32">(env, values[1], &args.stop),
              "Where to stop must be a number");
  return args;
}

ModuleResult<napi_value> read_structure_of(napi_env env, const StructureArguments& args,
                                           ScanScratch& scratch) noexcept {
  std::size_t size = 0;
  constexpr std::string_view what = "The text to read must be a string";
  MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, args.text, nullptr, 0, &size), what);
  if (size >= std::numeric_limits<std::uint32_t>::max()) {
    return Failure(StatusCode::generic_failure,
                   "Text too long: offsets and columns are 32-bit numbers");
  }
  GrowableBuffer<char>& bytes = scratch.bytes;
  if (!fit(bytes, size + 1)) return out_of_memory;
  MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, args.text, bytes.data(), size + 1, &size),
              what);
  std::optional<GrowableBuffer<std::uint32_t>> record =
      tape_record(std::string_view(bytes.data(), size), args.stop);
  if (!record) return out_of_memory;
  return uint32_array(env, {std::span<const std::uint32_t>(record->data(), record->size())},
                      "Failed to create the structure record");
}

}  // namespace

napi_value read_structure(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, structure_arguments, read_structure_of);
}

}  // namespace msgscan::napi

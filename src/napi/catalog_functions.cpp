#include "napi/catalog_functions.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "catalog/layouts.h"
#include "catalog/layouts/registry.h"
#include "catalog/message_stream.h"
#include "json/lone_surrogates.h"
#include "json/text_positions.h"
#include "napi/decoded_run.h"
#include "napi/function_parts.h"
#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/record_value.h"
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "record/catalog_record.h"
#include "record/record_writer.h"
#include "util/growable_buffer.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"

namespace msgscan::napi {
namespace {

// Every block these functions and the scan under them hold is a GrowableBuffer, the binding's
// large ones the call's scratch (scan_scratch.h): memory that is not to be had fails the call
// with out_of_memory, and the process lives on.

std::string_view view_of(const GrowableBuffer<char>& bytes) noexcept {
  return {bytes.data(), bytes.size()};
}

ModuleResult<napi_value> array_of(napi_env env, std::span<const napi_value> values) noexcept {
  napi_value array = nullptr;
  MSGSCAN_TRY(host<"napi_create_array_with_length">(env, values.size(), &array),
              "Failed to create napi Array");
  for (std::uint32_t i = 0; i < values.size(); ++i) {
    MSGSCAN_TRY(host<"napi_set_element">(env, array, i, values[i]),
                "Failed to set element of the catalogue scan");
  }
  return array;
}

// The scan's record (record/catalog_record.h), from what scan_catalog found in `text` (UTF-8);
// `text_value`, for a scan of bytes, the string they decode to.
ModuleResult<napi_value> catalog_record(napi_env env, std::string_view text, bool ascii,
                                        std::string_view separator,
                                        std::optional<CatalogScan>& scan, ScanScratch& scratch,
                                        bool replaced, napi_value text_value) noexcept {
  record::CatalogRecord out(scratch.numbers, scratch.segments, scratch.decoded, scratch.ends,
                            scratch.keys, scratch.key_ends);
  if (!out.write(text, ascii, separator, *scan, replaced)) return out_of_memory;
  scan.reset();  // before the host's copies: the scan's structure is the larger part of the peak
  return record_value(env, out.record(), scratch, text_value);
}

struct Arguments {
  napi_value subject = nullptr;
  LayoutChoice layout = LayoutChoice::automatic;
  GrowableBuffer<char> separator;
};

Result<Arguments, Failure> arguments_of(napi_env env, napi_callback_info info) noexcept {
  std::size_t count = 3;
  std::array<napi_value, 3> values{};
  MSGSCAN_TRY(host<"napi_get_cb_info">(env, info, &count, values.data(), nullptr, nullptr),
              "Failed to read the arguments");
  if (count < 3)
    return Failure(StatusCode::invalid_arg, "Expected a text, a layout and a separator");
  Arguments out;
  out.subject = values[0];
  std::uint32_t layout = 0;
  MSGSCAN_TRY(host<"napi_get_value_uint32">(env, values[1], &layout),
              "The layout must be a number");
  if (layout > layout_count) {
    return Failure(StatusCode::invalid_arg, "Unknown layout");
  }
  out.layout = static_cast<LayoutChoice>(layout);
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf8">(env, values[2], nullptr, 0, &size),
              "The separator must be a string");
  if (!out.separator.try_resize(size + 1)) return out_of_memory;
  MSGSCAN_TRY(
      host<"napi_get_value_string_utf8">(env, values[2], out.separator.data(), size + 1, &size),
      "Failed to copy the separator");
  out.separator.truncate(size);
  return out;
}

ModuleResult<napi_value> scan_text(napi_env env, const Arguments& args,
                                   ScanScratch& scratch) noexcept {
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, args.subject, nullptr, 0, &size),
              "The text to scan must be a string");
  if (record::too_long(std::uint64_t{size} * utf8_bytes_per_unit)) return text_too_long;
  // Neither block is cleared first: each is written before it is read.
  GrowableBuffer<char16_t>& units = scratch.units;
  if (!fit(units, size + 1)) return out_of_memory;
  std::size_t copied = 0;
  MSGSCAN_TRY(
      host<"napi_get_value_string_utf16">(env, args.subject, units.data(), size + 1, &copied),
      "Failed to copy the text to scan");
  copied = std::min(copied, size);
  GrowableBuffer<char>& utf8 = scratch.bytes;
  if (!fit(utf8, copied * utf8_bytes_per_unit + 1)) return out_of_memory;
  const Utf8Conversion converted = utf16_to_utf8({units.data(), copied}, utf8.data());
  if (converted.replaced) mark_lone_surrogates({units.data(), copied}, utf8.data());
  // The scan reads the UTF-8 form only: the copy goes now, not kept for the next call, so that
  // the call's peak stays lower (at 200,000 messages keeping it raised the peak by 32 MiB, and
  // the scratch that stays while JavaScript builds the messages is counted in it).
  units = GrowableBuffer<char16_t>();
  const std::string_view text(utf8.data(), converted.size);
  std::optional<CatalogScan> scan =
      scan_catalog(text, args.layout, view_of(args.separator), converted.replaced);
  if (converted.replaced) unmark_lone_surrogates({utf8.data(), converted.size});
  if (!scan) return out_of_memory;
  return catalog_record(env, text, converted.ascii, view_of(args.separator), scan, scratch,
                        converted.replaced, nullptr);
}

ModuleResult<napi_value> scan_bytes(napi_env env, const Arguments& args,
                                    ScanScratch& scratch) noexcept {
  napi_typedarray_type type = napi_int8_array;
  std::size_t length = 0;
  void* data = nullptr;
  MSGSCAN_TRY(
      host<"napi_get_typedarray_info">(env, args.subject, &type, &length, &data, nullptr, nullptr),
      "The bytes to scan must be a Uint8Array");
  if (type != napi_uint8_array) {
    return Failure(StatusCode::invalid_arg, "The bytes to scan must be a Uint8Array");
  }
  if (record::too_long(length)) return text_too_long;
  const std::string_view text(length == 0 ? "" : static_cast<const char*>(data), length);
  const bool ascii = is_ascii(text);
  Result<napi_value, Failure> text_value =
      string_from_utf8(env, text, ascii, scratch.text_units, "Failed to create the text string");
  MSGSCAN_TRY(text_value);
  std::optional<CatalogScan> scan = scan_catalog(text, args.layout, view_of(args.separator));
  if (!scan) return out_of_memory;
  return catalog_record(env, text, ascii, view_of(args.separator), scan, scratch, false,
                        text_value.value());
}

}  // namespace

ModuleResult<napi_value> create_catalog_problem_reasons(napi_env env) noexcept {
  std::array<napi_value, problem_names.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = problem_names[i];
    MSGSCAN_TRY(host<"napi_create_string_latin1">(env, name.data(), name.size(), &names[i]),
                "Failed to create a problem reason");
  }
  return array_of(env, names);
}

ModuleResult<napi_value> create_catalog_layouts(napi_env env) noexcept {
  std::array<napi_value, layout_names.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    MSGSCAN_TRY(host<"napi_create_string_latin1">(env, layout_names[i].data(),
                                                  layout_names[i].size(), &names[i]),
                "Failed to create a layout name");
  }
  return array_of(env, names);
}

napi_value scan_catalog_text(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, arguments_of, scan_text);
}

napi_value scan_catalog_utf8(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, arguments_of, scan_bytes);
}

}  // namespace msgscan::napi

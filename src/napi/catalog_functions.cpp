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
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "util/growable_buffer.h"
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

ModuleResult<napi_value> uint32_value(napi_env env, std::uint32_t number) noexcept {
  napi_value value = nullptr;
  MSGSCAN_TRY(host<"napi_create_uint32">(env, number, &value), "Failed to create a number");
  return value;
}

// The scan's result, built from what scan_catalog found in `text` (UTF-8).
class ResultBuilder {
 public:
  ResultBuilder(napi_env env, std::string_view text, bool ascii, std::string_view separator,
                const CatalogScan& scan, ScanScratch& scratch) noexcept
      : env_(env),
        text_(text),
        separator_(separator),
        scan_(scan),
        ascii_(ascii),
        stream_(scratch.numbers),
        units_(scratch.text_units),
        decoded_(scratch.decoded, scratch.ends) {
    stream_.clear();
  }

  ModuleResult<napi_value> build(bool replaced, napi_value text_value) noexcept;

 private:
  std::optional<Failure> push_decoded(std::string_view bytes) noexcept {
    if (!decoded_.add(bytes)) return out_of_memory;
    return std::nullopt;
  }
  ModuleResult<napi_value> problems() noexcept;

  napi_env env_;
  std::string_view text_;
  std::string_view separator_;
  const CatalogScan& scan_;
  bool ascii_;
  GrowableBuffer<std::uint32_t>& stream_;
  GrowableBuffer<char16_t>& units_;
  DecodedRun decoded_;
};

ModuleResult<napi_value> ResultBuilder::problems() noexcept {
  // Problems are few; they have positions of their own, apart from the messages'.
  TextPositions positions(text_, is_ascii(text_));
  // Each problem goes straight into the Array, which holds no block of the module's.
  napi_value list = nullptr;
  MSGSCAN_TRY(host<"napi_create_array_with_length">(env_, scan_.problems.size(), &list),
              "Failed to create napi Array");
  std::uint32_t index = 0;
  GrowableBuffer<char> key;
  napi_value undefined = nullptr;
  MSGSCAN_TRY(host<"napi_get_undefined">(env_, &undefined),
              "Failed to create napi undefined value");
  for (const CatalogFinding& problem : scan_.problems) {
    const TextPosition at = positions.at(problem.offset);
    std::array<napi_value, 5> parts{};
    const std::array<std::uint32_t, 4> numbers{static_cast<std::uint32_t>(problem.reason),
                                               at.offset, at.line, at.col};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      ModuleResult<napi_value> number = uint32_value(env_, numbers[i]);
      MSGSCAN_TRY(number);
      parts[i] = number.value();
    }
    parts[4] = undefined;
    if (problem.path != no_token) {
      key.clear();
      if (!append_key(scan_, text_, problem.path, separator_, key)) return out_of_memory;
      Result<napi_value, Failure> string = string_from_utf8(
          env_, view_of(key), is_ascii(view_of(key)), units_, "Failed to create a problem key");
      MSGSCAN_TRY(string);
      parts[4] = string.value();
    }
    ModuleResult<napi_value> value = array_of(env_, parts);
    MSGSCAN_TRY(value);
    MSGSCAN_TRY(host<"napi_set_element">(env_, list, index++, value.value()),
                "Failed to set element of the catalogue scan");
  }
  return list;
}

ModuleResult<napi_value> ResultBuilder::build(bool replaced, napi_value text_value) noexcept {
  auto decoded = [this](std::string_view bytes) noexcept { return push_decoded(bytes); };
  MessageStream<Failure, decltype(decoded)> stream_writer(text_, ascii_, scan_, stream_, decoded,
                                                          out_of_memory);
  if (std::optional<Failure> failure = stream_writer.write()) return *failure;
  napi_value undefined = nullptr;
  MSGSCAN_TRY(host<"napi_get_undefined">(env_, &undefined),
              "Failed to create napi undefined value");
  std::array<napi_value, 8> parts{};
  // [the decoded texts' count, where each ends, the message stream...] in one Uint32Array.
  const auto decoded_count = static_cast<std::uint32_t>(decoded_.ends.size());
  ModuleResult<napi_value> stream = uint32_array(
      env_,
      {std::span<const std::uint32_t>(&decoded_count, 1), decoded_.ends.view(), stream_.view()},
      "Failed to create the catalogue numbers");
  MSGSCAN_TRY(stream);
  parts[0] = stream.value();
  ModuleResult<napi_value> count =
      uint32_value(env_, static_cast<std::uint32_t>(scan_.messages.size()));
  MSGSCAN_TRY(count);
  parts[1] = count.value();
  parts[2] = undefined;
  if (!decoded_.ends.empty()) {
    Result<napi_value, Failure> run = string_from_utf8(
        env_, decoded_.view(), decoded_.ascii, units_, "Failed to create the decoded texts string");
    MSGSCAN_TRY(run);
    parts[2] = run.value();
  }
  MSGSCAN_TRY(host<"napi_get_boolean">(env_, replaced, &parts[3]),
              "Failed to create napi boolean value");
  ModuleResult<napi_value> problem_list = problems();
  MSGSCAN_TRY(problem_list);
  parts[4] = problem_list.value();
  ModuleResult<napi_value> layout = uint32_value(env_, static_cast<std::uint32_t>(scan_.layout));
  MSGSCAN_TRY(layout);
  parts[5] = layout.value();
  parts[6] = undefined;
  if (scan_.locale_token != no_token) {
    const std::string_view locale_text = scan_.structure.string(text_, scan_.locale_token);
    Result<napi_value, Failure> locale = string_from_utf8(
        env_, locale_text, is_ascii(locale_text), units_, "Failed to create the locale string");
    MSGSCAN_TRY(locale);
    parts[6] = locale.value();
  }
  parts[7] = text_value;
  return array_of(env_, {parts.data(), text_value != nullptr ? parts.size() : parts.size() - 1});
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

bool too_long(std::size_t size) noexcept {
  return size > std::numeric_limits<std::uint32_t>::max();
}

constexpr Failure text_too_long(StatusCode::generic_failure,
                                "Text too long: offsets and columns are 32-bit numbers");

ModuleResult<napi_value> scan_text(napi_env env, const Arguments& args,
                                   ScanScratch& scratch) noexcept {
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, args.subject, nullptr, 0, &size),
              "The text to scan must be a string");
  if (too_long(size * utf8_bytes_per_unit)) return text_too_long;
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
  const std::optional<CatalogScan> scan =
      scan_catalog(text, args.layout, view_of(args.separator), converted.replaced);
  if (converted.replaced) unmark_lone_surrogates({utf8.data(), converted.size});
  if (!scan) return out_of_memory;
  return ResultBuilder(env, text, converted.ascii, view_of(args.separator), *scan, scratch)
      .build(converted.replaced, nullptr);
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
  if (too_long(length)) return text_too_long;
  const std::string_view text(length == 0 ? "" : static_cast<const char*>(data), length);
  const bool ascii = is_ascii(text);
  Result<napi_value, Failure> text_value =
      string_from_utf8(env, text, ascii, scratch.text_units, "Failed to create the text string");
  MSGSCAN_TRY(text_value);
  const std::optional<CatalogScan> scan = scan_catalog(text, args.layout, view_of(args.separator));
  if (!scan) return out_of_memory;
  return ResultBuilder(env, text, ascii, view_of(args.separator), *scan, scratch)
      .build(false, text_value.value());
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

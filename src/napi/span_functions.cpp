#include "napi/span_functions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "napi/decoded_run.h"
#include "napi/function_parts.h"
#include "napi/host_api.h"
#include "napi/module_error.h"
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "parser/entry_spans.h"
#include "parser/utf16_narrowing.h"
#include "util/growable_buffer.h"
#include "util/utf16_to_utf8.h"

namespace msgscan::napi {
namespace {

// Every block these functions hold is a GrowableBuffer, the large ones the call's scratch
// (scan_scratch.h): memory that is not to be had fails the call with out_of_memory, and the
// process lives on.

Result<napi_value, Failure> latin1_string(napi_env env, std::string_view text) noexcept {
  napi_value string = nullptr;
  MSGSCAN_TRY(host<"napi_create_string_latin1">(env, text.data(), text.size(), &string),
              "Failed to create a problem reason");
  return string;
}

// [numbers, decoded (one string; a hole if none), text (scanUtf8Spans only)]: an Array, whose
// elements cost the host less than an object's named fields.
ModuleResult<napi_value> scan_result(napi_env env, std::span<const std::uint32_t> spans,
                                     std::span<const std::uint32_t> ends, napi_value decoded,
                                     bool replaced, const std::optional<ScanProblem>& problem,
                                     napi_value text) noexcept {
  // In span_trailer_fields' order; a text without a problem has zeros for its fields.
  std::array<std::uint32_t, span_trailer> trailer{
      static_cast<std::uint32_t>(spans.size() / span_stride),
      static_cast<std::uint32_t>(ends.size()), replaced ? 1u : 0u};
  if (problem) {
    trailer[3] = 1;
    trailer[4] = problem->offset;
    trailer[5] = problem->line;
    trailer[6] = problem->col;
    trailer[7] = flat_code(problem->reason);
  }
  std::array<napi_value, 3> parts{};
  std::size_t size = 1;
  // The spans, the decoded values' ends and the trailer in one Uint32Array.
  ModuleResult<napi_value> numbers = uint32_array(
      env, {spans, ends, std::span<const std::uint32_t>(trailer)}, "Failed to create the spans");
  MSGSCAN_TRY(numbers);
  parts[0] = numbers.value();
  if (decoded != nullptr) {
    parts[1] = decoded;
    size = 2;
  }
  if (text != nullptr) {
    parts[2] = text;
    size = 3;
  }
  napi_value result = nullptr;
  MSGSCAN_TRY(host<"napi_create_array_with_length">(env, size, &result),
              "Failed to create the scan result");
  for (std::uint32_t i = 0; i < size; ++i) {
    if (parts[i] == nullptr) continue;
    MSGSCAN_TRY(host<"napi_set_element">(env, result, i, parts[i]),
                "Failed to set a field of the scan result");
  }
  return result;
}

// Runs `scan(visit)` and builds the result from what it visits and how it ended.
// An entry takes some 30 bytes of text or more in real catalogues; reserving for one entry in 24
// spares the growth's copies of a large text, and pages never touched cost nothing.
constexpr std::size_t reserved_text_per_entry = 24;

std::string_view text_of(const SharedText& text) noexcept {
  return text.view();
}
std::u16string_view text_of(std::u16string_view units) noexcept {
  return units;
}

// The run as one string (Latin-1 when it can be, which the host copies fastest).
Result<napi_value, Failure> run_string(napi_env env, const DecodedRun& run,
                                       ScanScratch& scratch) noexcept {
  return string_from_utf8(env, run.view(), run.ascii, scratch.text_units,
                          "Failed to create the decoded values string");
}

Result<napi_value, Failure> run_string(napi_env env, const DecodedUnitsRun& run,
                                       ScanScratch& scratch) noexcept {
  const std::u16string_view units = run.view();
  napi_value string = nullptr;
  napi_status status = napi_ok;
  if (run.latin1()) {
    GrowableBuffer<char>& bytes = scratch.decoded;
    if (!fit(bytes, units.size() + 1)) return out_of_memory;
    std::transform(units.begin(), units.end(), bytes.data(),
                   [](char16_t unit) { return static_cast<char>(unit); });
    status = host<"napi_create_string_latin1">(env, bytes.data(), units.size(), &string);
  } else {
    status = host<"napi_create_string_utf16">(env, units.data(), units.size(), &string);
  }
  MSGSCAN_TRY(status, "Failed to create the decoded values string");
  return string;
}

// `decoded` is the run that the scan's decoded values go to: a DecodedRun for values given as
// UTF-8, a DecodedUnitsRun for values given as UTF-16 units.
template <class Run, class Scan>
ModuleResult<napi_value> collect_spans(napi_env env, ScanScratch& scratch, Run& decoded,
                                       std::size_t text_size, Scan&& scan, bool replaced,
                                       napi_value text = nullptr) noexcept {
  GrowableBuffer<std::uint32_t>& spans = scratch.numbers;
  spans.clear();
  if (!spans.try_reserve((text_size / reserved_text_per_entry + 1) * span_stride)) {
    return out_of_memory;
  }
  bool exhausted = false;
  const ScanEnd end = scan([&](const EntrySpan& span, const auto* value) {
    // In span_fields' order.
    const std::array<std::uint32_t, span_stride> numbers{
        span.key_start, span.key_end, span.value_start,           span.value_end,
        span.line,      span.col,     value != nullptr ? 1u : 0u,
    };
    exhausted = !spans.try_append(numbers) || (value != nullptr && !decoded.add(text_of(*value)));
    return !exhausted;
  });
  if (exhausted || end.out_of_memory) return out_of_memory;
  napi_value run = nullptr;
  if (!decoded.ends.empty()) {
    Result<napi_value, Failure> string = run_string(env, decoded, scratch);
    MSGSCAN_TRY(string);
    run = string.value();
  }
  return scan_result(env, spans.view(), decoded.ends.view(), run, replaced, end.problem, text);
}

// Offsets and columns are 32-bit numbers.
bool too_long(std::size_t size) noexcept {
  return size > std::numeric_limits<std::uint32_t>::max();
}

constexpr Failure text_too_long(StatusCode::generic_failure,
                                "Text too long: offsets and columns are 32-bit numbers");

ModuleResult<napi_value> scan_text(napi_env env, napi_value value, ScanScratch& scratch) noexcept {
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, value, nullptr, 0, &size),
              "The text to scan must be a string");
  if (too_long(size * utf8_bytes_per_unit)) return text_too_long;
  GrowableBuffer<char16_t>& copy = scratch.units;
  if (!fit(copy, size + 1)) return out_of_memory;
  std::size_t copied = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, value, copy.data(), size + 1, &copied),
              "Failed to copy the text to scan");
  const std::u16string_view units(copy.data(), std::min(copied, size));
  GrowableBuffer<char>& narrowed = scratch.bytes;
  if (!fit(narrowed, units.size() + 1)) return out_of_memory;
  const NarrowedUnits narrowing = narrow_utf16(units, narrowed.data());
  const bool replaced = narrowing.lone_surrogates;
  // Decoded straight from the units: the host takes them as they are.
  DecodedUnitsRun decoded(scratch.text_units, scratch.ends);
  return collect_spans(
      env, scratch, decoded, units.size(),
      [&](auto&& visit) {
        return for_each_entry_span_utf16(units, {narrowed.data(), units.size()}, narrowing, visit);
      },
      replaced);
}

ModuleResult<napi_value> scan_bytes(napi_env env, napi_value value, ScanScratch& scratch) noexcept {
  napi_typedarray_type type = napi_int8_array;
  std::size_t length = 0;
  void* data = nullptr;
  MSGSCAN_TRY(host<"napi_get_typedarray_info">(env, value, &type, &length, &data, nullptr, nullptr),
              "The bytes to scan must be a Uint8Array");
  if (type != napi_uint8_array) {
    return Failure(StatusCode::invalid_arg, "The bytes to scan must be a Uint8Array");
  }
  if (too_long(length)) return text_too_long;
  const std::string_view bytes(length == 0 ? "" : static_cast<const char*>(data), length);
  const ByteTally tally = tally_json_bytes(bytes);
  // The bytes' text as a JavaScript string, which the spans' offsets index.
  Result<napi_value, Failure> text = string_from_utf8(env, bytes, tally.ascii, scratch.text_units,
                                                      "Failed to create the text string");
  MSGSCAN_TRY(text);
  DecodedRun decoded(scratch.decoded, scratch.ends);
  return collect_spans(
      env, scratch, decoded, bytes.size(),
      [&](auto&& visit) { return for_each_entry_span(bytes, tally, visit); }, false, text.value());
}

}  // namespace

napi_value scan_text_spans(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, first_argument, scan_text);
}

napi_value scan_utf8_spans(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, first_argument, scan_bytes);
}

ModuleResult<napi_value> create_span_layout(napi_env env) noexcept {
  napi_value layout = nullptr;
  MSGSCAN_TRY(host<"napi_create_object">(env, &layout), "Failed to create `spanLayout`");
  const auto set = [&](const char* name, std::size_t number) -> ModuleResult<napi_value> {
    napi_value value = nullptr;
    MSGSCAN_TRY(host<"napi_create_uint32">(env, static_cast<std::uint32_t>(number), &value),
                "Failed to create a number of `spanLayout`");
    MSGSCAN_TRY(host<"napi_set_named_property">(env, layout, name, value),
                "Failed to set a field of `spanLayout`");
    return layout;
  };
  ModuleResult<napi_value> stride = set("stride", span_stride);
  MSGSCAN_TRY(stride);
  for (std::size_t i = 0; i < span_fields.size(); ++i) {
    ModuleResult<napi_value> field = set(span_fields[i].data(), i);
    MSGSCAN_TRY(field);
  }
  return layout;
}

ModuleResult<napi_value> create_problem_reasons(napi_env env) noexcept {
  std::array<napi_value, flat_problem_names.size()> reasons{};
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    Result<napi_value, Failure> reason = latin1_string(env, flat_problem_names[i]);
    MSGSCAN_TRY(reason);
    reasons[i] = reason.value();
  }
  napi_value array = nullptr;
  MSGSCAN_TRY(host<"napi_create_array_with_length">(env, reasons.size(), &array),
              "Failed to create `problemReasons`");
  for (std::uint32_t i = 0; i < reasons.size(); ++i) {
    MSGSCAN_TRY(host<"napi_set_element">(env, array, i, reasons[i]),
                "Failed to set an element of `problemReasons`");
  }
  return array;
}

}  // namespace msgscan::napi

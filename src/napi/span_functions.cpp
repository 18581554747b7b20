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
#include "napi/record_value.h"
#include "napi/scan_scratch.h"
#include "napi/scan_values.h"
#include "parser/entry_spans.h"
#include "parser/utf16_narrowing.h"
#include "record/record_schema.h"
#include "record/record_writer.h"
#include "record/span_record.h"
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

// The run as a record's text (Latin-1 when it can be, which the host copies fastest).
std::optional<record::RunText> run_text(const DecodedRun& run, ScanScratch&) noexcept {
  return record::RunText::utf8(run.view(), run.ascii);
}

std::optional<record::RunText> run_text(const DecodedUnitsRun& run, ScanScratch& scratch) noexcept {
  const std::u16string_view units = run.view();
  if (units.empty()) return record::RunText{};
  if (!run.latin1()) return record::RunText::utf16(units);
  GrowableBuffer<char>& bytes = scratch.decoded;
  if (!fit(bytes, units.size() + 1)) return std::nullopt;
  std::transform(units.begin(), units.end(), bytes.data(),
                 [](char16_t unit) { return static_cast<char>(unit); });
  return record::RunText{record::Encoding::latin1, {bytes.data(), units.size()}, {}};
}

// `decoded` is the run that the scan's decoded values go to: a DecodedRun for values given as
// UTF-8, a DecodedUnitsRun for values given as UTF-16 units.
template <class Run, class Scan>
ModuleResult<napi_value> collect_spans(napi_env env, ScanScratch& scratch, Run& decoded,
                                       std::size_t text_size, Scan&& scan, bool replaced,
                                       bool ascii, napi_value text = nullptr) noexcept {
  GrowableBuffer<std::uint32_t>& spans = scratch.numbers;
  spans.clear();
  if (!spans.try_reserve((text_size / reserved_text_per_entry + 1) * span_stride)) {
    return out_of_memory;
  }
  bool exhausted = false;
  const ScanEnd end = scan([&](const EntrySpan& span, const auto* value) {
    exhausted = !spans.try_append(record::spans::row(span, value != nullptr)) ||
                (value != nullptr && !decoded.add(text_of(*value)));
    return !exhausted;
  });
  if (exhausted || end.out_of_memory) return out_of_memory;
  const std::optional<record::RunText> decoded_text = run_text(decoded, scratch);
  if (!decoded_text) return out_of_memory;
  record::RecordWriter out =
      record::spans::record(end, spans.view(), *decoded_text, decoded.ends.view());
  out.set(record::spans::replaced, replaced ? 1 : 0);
  out.set(record::spans::ascii, ascii ? 1 : 0);
  return record_value(env, out, scratch, text);
}

ModuleResult<napi_value> scan_text(napi_env env, napi_value value, ScanScratch& scratch) noexcept {
  std::size_t size = 0;
  MSGSCAN_TRY(host<"napi_get_value_string_utf16">(env, value, nullptr, 0, &size),
              "The text to scan must be a string");
  if (record::too_long(std::uint64_t{size} * utf8_bytes_per_unit)) return text_too_long;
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
      replaced, false);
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
  if (record::too_long(length)) return text_too_long;
  const std::string_view bytes(length == 0 ? "" : static_cast<const char*>(data), length);
  const ByteTally tally = tally_json_bytes(bytes);
  // The bytes' text as a JavaScript string, which the spans' offsets index.
  Result<napi_value, Failure> text = string_from_utf8(env, bytes, tally.ascii, scratch.text_units,
                                                      "Failed to create the text string");
  MSGSCAN_TRY(text);
  DecodedRun decoded(scratch.decoded, scratch.ends);
  return collect_spans(
      env, scratch, decoded, bytes.size(),
      [&](auto&& visit) { return for_each_entry_span(bytes, tally, visit); }, false, tally.ascii,
      text.value());
}

}  // namespace

napi_value scan_text_spans(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, first_argument, scan_text);
}

napi_value scan_utf8_spans(napi_env env, napi_callback_info info) noexcept {
  return with_scratch(env, info, first_argument, scan_bytes);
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

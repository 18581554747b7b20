#pragma once
// What a scan export of the WebAssembly build leaves in the module's memory for its caller, who
// reads it through lib/wasm_scan.js. Every scan export leaves one ScanOutput: a status, a few
// numbers, up to two arrays of 32-bit numbers and up to two runs of texts, whose meaning each
// export states. So that a further scan is one more export that fills the same record, and one
// more reader of its parts on the JavaScript side.
//
// Addresses and lengths are 32-bit numbers; arrays are counted in elements. A run of texts is
// their UTF-8 bytes one after another, and where each ends in UTF-16 units of the run's decoded
// string, so that the caller decodes a run once and slices it.
//
// The record and what it points to belong to the module until msgscan_release_output.

#include <cstdint>

namespace msgscan::wasm {

enum class ScanStatus : std::uint32_t {
  ok = 0,
  too_long = 1,    // offsets and columns of the text would not fit 32 bits; nothing else is set
  bad_layout = 2,  // a catalogue layout that LayoutChoice does not have; nothing else is set
};

struct NumberArray {
  std::uint32_t address;
  std::uint32_t count;
};

struct TextRun {
  std::uint32_t bytes;  // address of the UTF-8 bytes
  std::uint32_t size;   // their count
  std::uint32_t ends;   // address of one end (in UTF-16 units) per text
  std::uint32_t count;  // texts
};

inline constexpr std::uint32_t output_numbers = 8;

struct ScanOutput {
  ScanStatus status;
  std::uint32_t numbers[output_numbers];
  NumberArray arrays[2];
  TextRun texts[2];
};

// The span scans (msgscan_scan_utf16, msgscan_scan_utf8): arrays[0] the spans, span_stride
// numbers per entry (parser/span_fields.h); texts[0] the decoded values of the entries whose
// spans say escaped, in order; numbers as SpanNumber names them.
enum SpanNumber : std::uint32_t {
  span_replaced,        // 1 when UTF-16 text held a lone surrogate, which the scan read as U+FFFD
  span_problem,         // 1 when the text departs from one flat catalogue; then:
  span_problem_offset,  //   where, in UTF-16 units,
  span_problem_line,    //   its line,
  span_problem_col,     //   its byte column,
  span_problem_reason,  //   the index of its reason in flat_problem_names (flat_code)
  span_ascii,           // UTF-8 input only: 1 when every byte is ASCII
};

// The catalogue scans (msgscan_scan_catalog_utf16, msgscan_scan_catalog_utf8): arrays[0] the
// message stream (catalog/message_stream.h) and texts[0] its decoded texts; arrays[1] five
// numbers per problem in text order (reason index in catalog_problem_names, offset in UTF-16
// units, line, col, 1 when it names a key), texts[1] the keys of those that name one, then the
// locale when there is one; numbers as CatalogNumber names them.
enum CatalogNumber : std::uint32_t {
  catalog_messages,    // the count of messages
  catalog_replaced,    // 1 when UTF-16 text held a lone surrogate, which the scan read as U+FFFD
  catalog_layout,      // the index of the layout used in layout_names
  catalog_has_locale,  // 1 when an ARB file has a `@@locale`
  catalog_ascii,       // UTF-8 input only: 1 when every byte is ASCII
};
inline constexpr std::uint32_t catalog_problem_stride = 5;

}  // namespace msgscan::wasm

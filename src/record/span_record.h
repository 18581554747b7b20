#pragma once
// What the span scan (parser/entry_spans.h) writes into its record, the kind `spans`, the same
// in both bindings: the entries' rows (each in span_fields' order), how the scan ended, and the
// decoded values' run. The binding sets `replaced` or `ascii`, which it knows.

#include <array>
#include <cstdint>

#include "parser/entry_spans.h"
#include "parser/span_fields.h"
#include "problems/problem.h"
#include "record/record_writer.h"

namespace msgscan::record::spans {

inline constexpr std::uint32_t kind = kind_index("spans");
inline constexpr std::uint32_t entries = section_index("spans", "entries");
inline constexpr std::uint32_t decoded = run_index("spans", "decoded");
inline constexpr std::uint32_t replaced = scalar_index("spans", "replaced");
inline constexpr std::uint32_t ascii = scalar_index("spans", "ascii");
static_assert(stride_of("spans", "entries") == span_stride);
static_assert(field_index("spans", "entries", "escaped") == span_stride - 1);

// An entry's row.
constexpr std::array<std::uint32_t, span_stride> row(const EntrySpan& span, bool escaped) noexcept {
  return {span.key_start, span.key_end, span.value_start, span.value_end,
          span.line,      span.col,     escaped ? 1u : 0u};
}

// The record of a scan that ended as `end` said, over its entries' rows and decoded values.
inline RecordWriter record(const ScanEnd& end, std::span<const std::uint32_t> rows,
                           RunText decoded_text,
                           std::span<const std::uint32_t> decoded_ends) noexcept {
  RecordWriter out(kind);
  out.section(entries, rows);
  out.run(decoded, decoded_text, decoded_ends);
  if (end.problem) {
    out.set(scalar_index("spans", "problem"), 1);
    out.set(scalar_index("spans", "offset"), end.problem->offset);
    out.set(scalar_index("spans", "line"), end.problem->line);
    out.set(scalar_index("spans", "col"), end.problem->col);
    out.set(scalar_index("spans", "reason"), flat_code(end.problem->reason));
  }
  return out;
}

}  // namespace msgscan::record::spans

#pragma once
// What the strict reader's reading (json/tape_record.h) writes into its record, the kind `tape`,
// the same in both bindings: the tokens' rows as they are, the fault's scalars (all 0 when the
// text read whole), and the summary of member names. The record holds a view of `rows`.

#include <cstdint>

#include "json/tape_record.h"
#include "record/record_schema.h"
#include "record/record_writer.h"

namespace msgscan::record::tape {

inline constexpr std::uint32_t kind = kind_index("tape");
inline constexpr std::uint32_t tokens = section_index("tape", "tokens");
static_assert(stride_of("tape", "tokens") == tape_stride);

inline RecordWriter record(const TapeRows& rows) noexcept {
  RecordWriter out(kind);
  out.section(tokens, rows.tokens.view());
  if (rows.fault) {
    const TapeFault& f = *rows.fault;
    out.set(scalar_index("tape", "fault"), 1);
    out.set(scalar_index("tape", "reason"), f.reason);
    out.set(scalar_index("tape", "offset"), f.offset);
    out.set(scalar_index("tape", "line"), f.line);
    out.set(scalar_index("tape", "col"), f.col);
    out.set(scalar_index("tape", "expected"), f.expected);
    out.set(scalar_index("tape", "found"), f.found);
    out.set(scalar_index("tape", "inString"), f.in_string ? 1 : 0);
    out.set(scalar_index("tape", "open"), f.open);
  }
  out.set(scalar_index("tape", "arrays"), rows.arrays);
  out.set(scalar_index("tape", "repeatedName"), rows.repeated_name ? 1 : 0);
  out.set(scalar_index("tape", "separatedName"), rows.separated_name ? 1 : 0);
  return out;
}

}  // namespace msgscan::record::tape

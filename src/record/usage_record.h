#pragma once
// What the usage reader (usage/usage_output.h) writes into its record, the kind `usages`, the
// same in both bindings: one row per usage and the keys' run, each key ending at its row's keyEnd.

#include <cstdint>
#include <span>

#include "record/record_writer.h"
#include "usage/usage_output.h"

namespace msgscan::record::usages {

inline constexpr std::uint32_t kind = kind_index("usages");
static_assert(stride_of("usages", "usages") == usage::usage_stride);

// The record views `out`, which outlives it.
inline RecordWriter record(const usage::UsageOutput& out) noexcept {
  RecordWriter record(kind);
  // The reader's numbers open with their stride, which the record's descriptor says instead.
  const std::span<const std::uint32_t> numbers(out.numbers.data(), out.numbers.size());
  record.section(section_index("usages", "usages"), numbers.subspan(1));
  record.run(run_index("usages", "keys"),
             RunText::utf8({out.keys.data(), out.keys.size()}, out.ascii), {});
  return record;
}

}  // namespace msgscan::record::usages

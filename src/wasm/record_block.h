#pragma once
// A result record (record/record_writer.h) as the WebAssembly build hands it over: one block of
// the module's memory, the record's words and then its runs' bytes, which each run's descriptor
// locates. The caller (lib/wasm_scan.js) copies what it keeps and gives the block back with
// msgscan_release_record. Memory that cannot be had traps, as every other failure here does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "record/record_writer.h"
#include "util/allocator.h"
#include "util/fatal.h"
#include "util/growable_buffer.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::wasm {

// A long UTF-8 run is widened to UTF-16 in the block, so that the caller can cut it into pieces
// at its texts' ends (record::piece_units), which are counted in units.
inline const std::uint32_t* record_block(const record::RecordWriter& given) noexcept {
  record::RecordWriter record = given;
  std::array<GrowableBuffer<char16_t>, record::detail::most_runs> widened;
  for (std::uint32_t i = 0; i < record.run_count(); ++i) {
    const record::RunText& run = record.run_text(i);
    const std::span<const std::uint32_t> ends = record.run_ends(i);
    if (run.encoding != record::Encoding::utf8 || ends.empty() ||
        ends.back() <= record::piece_units) {
      continue;
    }
    if (!widened[i].try_resize(run.bytes.size() + 1)) fatal("out of memory");
    const std::size_t units = utf8_to_utf16(run.bytes, widened[i].data());
    record.run(i, record::RunText::utf16({widened[i].data(), units}), ends);
  }
  // Word-aligned, as the allocator's blocks are.
  auto* block = static_cast<std::byte*>(allocate(record.block_size()));
  record.write_block(block);
  return reinterpret_cast<const std::uint32_t*>(block);
}

inline const std::uint32_t* failed_record(std::uint32_t kind, std::uint32_t status) noexcept {
  record::RecordWriter record(kind);
  record.fail(status);
  return record_block(record);
}

}  // namespace msgscan::wasm

#pragma once
// A result record (record/record_writer.h) as the WebAssembly build hands it over: one block of
// the module's memory, the record's words and then its runs' bytes, which each run's descriptor
// locates. The caller (lib/wasm_scan.js) copies what it keeps and gives the block back with
// msgscan_release_record. Memory that cannot be had traps, as every other failure here does.

#include <cstddef>
#include <cstdint>

#include "record/record_writer.h"
#include "util/allocator.h"

namespace msgscan::wasm {

// A long UTF-8 run goes into the block widened to UTF-16 (RecordWriter::write_block), so that the
// caller can cut it into pieces at its texts' ends, which are counted in units.
inline const std::uint32_t* record_block(const record::RecordWriter& record) noexcept {
  // Word-aligned, as the allocator's blocks are.
  auto* block = static_cast<std::byte*>(allocate(record.block_size(true)));
  record.write_block(block, true);
  return reinterpret_cast<const std::uint32_t*>(block);
}

inline const std::uint32_t* failed_record(std::uint32_t kind, std::uint32_t status) noexcept {
  record::RecordWriter record(kind);
  record.fail(status);
  return record_block(record);
}

}  // namespace msgscan::wasm

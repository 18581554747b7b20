// The strict reader's export of the WebAssembly build: msgscan_read_structure over UTF-8 text
// and separator that the caller has written into the module's memory (msgscan_allocate; the
// separator may be empty), with the record of json/tape_record.h left there until
// msgscan_release_structure. The call returns the address of two words, the record's address
// and its length in words; null when memory ran out.
// lib/wasm_structure.js reads it into what the native readStructure returns.

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "json/tape_record.h"
#include "util/allocator.h"
#include "util/growable_buffer.h"
#include "wasm/export.h"

namespace msgscan::wasm {
namespace {

struct StructureRecord {
  std::uint32_t address = 0;  // of the record's words
  std::uint32_t size = 0;     // in words
  GrowableBuffer<std::uint32_t> words;
};
static_assert(offsetof(StructureRecord, address) == 0 && offsetof(StructureRecord, size) == 4,
              "the two words lib/wasm_structure.js reads come first");

}  // namespace
}  // namespace msgscan::wasm

using msgscan::wasm::StructureRecord;

MSGSCAN_EXPORT("msgscan_read_structure")
StructureRecord* msgscan_read_structure(const char* text, std::size_t size, std::uint32_t stop,
                                        const char* separator,
                                        std::size_t separator_size) noexcept {
  std::optional<msgscan::GrowableBuffer<std::uint32_t>> words =
      msgscan::tape_record({text, size}, stop, {}, {separator, separator_size});
  if (!words) return nullptr;
  void* place = msgscan::try_allocate(sizeof(StructureRecord));
  if (place == nullptr) return nullptr;
  auto* record = new (place) StructureRecord();
  record->words = std::move(*words);
  record->address =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record->words.data()));
  record->size = static_cast<std::uint32_t>(record->words.size());
  return record;
}

MSGSCAN_EXPORT("msgscan_release_structure")
void msgscan_release_structure(StructureRecord* record) noexcept {
  if (record == nullptr) return;
  record->~StructureRecord();
  msgscan::deallocate(record);
}

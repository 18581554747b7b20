// The strict reader's export of the WebAssembly build: msgscan_read_structure over UTF-8 text
// and separator that the caller has written into the module's memory (msgscan_allocate; the
// separator may be empty), with its record (record/tape_record.h) left there as a block
// (wasm/record_block.h) until msgscan_release_record, as every scan's is. Memory that cannot be
// had traps.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "json/tape_record.h"
#include "record/record_writer.h"
#include "record/tape_record.h"
#include "util/fatal.h"
#include "wasm/export.h"
#include "wasm/record_block.h"

MSGSCAN_EXPORT("msgscan_read_structure")
const std::uint32_t* msgscan_read_structure(const char* text, std::size_t size, std::uint32_t stop,
                                            const char* separator,
                                            std::size_t separator_size) noexcept {
  using namespace msgscan;
  if (record::too_long(std::uint64_t{size} + 1)) {
    return wasm::failed_record(record::tape::kind, record::status_too_long);
  }
  const std::optional<TapeRows> rows =
      read_tape({text, size}, stop, {}, {separator, separator_size});
  if (!rows) fatal("out of memory");
  return wasm::record_block(record::tape::record(*rows));
}

#include "allocator_usage.h"

#if !MSGSCAN_SYSTEM_MALLOC
#include <mimalloc.h>
#endif

namespace msgscan {

bool read_allocator_usage(AllocatorUsage& usage) noexcept {
  usage = {};
#if MSGSCAN_SYSTEM_MALLOC
  return false;
#else
  // mimalloc is built into each library that links the scanner: the counts are this library's.
  mi_process_info(nullptr, nullptr, nullptr, nullptr, nullptr, &usage.committed,
                  &usage.peak_committed, nullptr);
  mi_heap_visit_blocks(
      mi_heap_get_default(), false,
      [](const mi_heap_t*, const mi_heap_area_t* area, void* block, std::size_t, void* arg) {
        if (block == nullptr) {  // called once per area without its blocks
          auto& sum = *static_cast<AllocatorUsage*>(arg);
          sum.thread_blocks += area->used;
          sum.thread_block_bytes += area->used * area->block_size;
        }
        return true;
      },
      &usage);
  return true;
#endif
}

}  // namespace msgscan

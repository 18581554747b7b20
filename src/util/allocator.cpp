#include "util/allocator.h"

#include "util/fatal.h"

#if MSGSCAN_SYSTEM_MALLOC
#include <cstdlib>
#else
#include <mimalloc.h>
#endif

namespace msgscan {
namespace {

#if MSGSCAN_SYSTEM_MALLOC
void* raw_allocate(std::size_t size) noexcept {
  return std::malloc(size);
}
void* raw_reallocate(void* block, std::size_t size) noexcept {
  return std::realloc(block, size);
}
void raw_free(void* block) noexcept {
  std::free(block);
}
#else
void* raw_allocate(std::size_t size) noexcept {
  // Records' texts are nearly all small: mimalloc's small path skips its size-class test.
  return size <= MI_SMALL_SIZE_MAX ? mi_malloc_small(size) : mi_malloc(size);
}
void* raw_reallocate(void* block, std::size_t size) noexcept {
  return mi_realloc(block, size);
}
void raw_free(void* block) noexcept {
  mi_free(block);
}
#endif

}  // namespace

void* allocate(std::size_t size) noexcept {
  void* block = raw_allocate(size == 0 ? 1 : size);
  if (block == nullptr) fatal("out of memory");
  return block;
}

void* try_allocate(std::size_t size) noexcept {
  return raw_allocate(size == 0 ? 1 : size);
}

void* try_reallocate(void* block, std::size_t size) noexcept {
  return raw_reallocate(block, size == 0 ? 1 : size);
}

void deallocate(void* block) noexcept {
  raw_free(block);
}

bool read_allocator_usage(AllocatorUsage& usage) noexcept {
  usage = {};
#if MSGSCAN_SYSTEM_MALLOC
  return false;
#else
  // mimalloc is built into each library that links this one: the counts are this library's own.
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

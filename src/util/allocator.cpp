#include "util/allocator.h"

#include "util/fatal.h"

#if MSGSCAN_SYSTEM_MALLOC
#include <cstdlib>
#else
#include <mimalloc.h>
#endif

namespace msgscan {

#if MSGSCAN_ALLOCATION_HOOK
// The one seam for tests: the test addon compiles this file again with MSGSCAN_ALLOCATION_HOOK=1
// and defines this; there every fallible allocation asks it first, and fails when it says so.
// The shipped library never refers to it.
bool fail_this_allocation() noexcept;
#endif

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
#if MSGSCAN_ALLOCATION_HOOK
  if (fail_this_allocation()) return nullptr;
#endif
  return raw_allocate(size == 0 ? 1 : size);
}

void* try_reallocate(void* block, std::size_t size) noexcept {
#if MSGSCAN_ALLOCATION_HOOK
  if (fail_this_allocation()) return nullptr;
#endif
  return raw_reallocate(block, size == 0 ? 1 : size);
}

void deallocate(void* block) noexcept {
  raw_free(block);
}

}  // namespace msgscan

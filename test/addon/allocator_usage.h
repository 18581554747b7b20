#pragma once
// What the allocator holds, for the drills that watch memory level off.

#include <cstddef>

namespace msgscan {

// Memory committed from the operating system (now and at most, by the copy of mimalloc built
// into this library), and the blocks in use in the calling thread's heap with their bytes.
struct AllocatorUsage {
  std::size_t committed = 0;
  std::size_t peak_committed = 0;
  std::size_t thread_blocks = 0;
  std::size_t thread_block_bytes = 0;
};

// False where the system allocator is in use (it keeps no such counts).
bool read_allocator_usage(AllocatorUsage& usage) noexcept;

}  // namespace msgscan

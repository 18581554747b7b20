#pragma once
// Injected failures of the module's fallible allocations (try_allocate, try_reallocate): the test
// addon's side of the hook in util/allocator.cpp. Armed, the plan lets `skip` such allocations
// through and fails the next `count`. Allocations that end the process on failure never take a
// fault. Armed and read on the test's JavaScript thread; the atomics only keep other threads'
// allocations well-defined.

#include <cstdint>

namespace msgscan {

void arm_allocation_faults(std::uint32_t skip, std::uint32_t count) noexcept;
void clear_allocation_faults() noexcept;
// The faults armed that no allocation has taken yet.
std::uint32_t allocation_faults_left() noexcept;
// The fallible allocations made since the plan was last armed, failed or not.
std::uint32_t allocations_seen() noexcept;

}  // namespace msgscan

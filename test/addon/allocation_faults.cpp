/*
 * Decides, allocation by allocation, whether to inject a failure. While count is zero, calls only
 * add to seen. Otherwise skip is spent before count, so arming with (2, 1) passes two allocations
 * and fails the third.
 */
#include "allocation_faults.h"

#include <atomic>

namespace msgscan {
namespace {

std::atomic<std::uint32_t> skip{0};
std::atomic<std::uint32_t> count{0};
std::atomic<std::uint32_t> seen{0};

}  // namespace

// Declared where it is called, in util/allocator.cpp.
bool fail_this_allocation() noexcept;

bool fail_this_allocation() noexcept {
  seen.fetch_add(1, std::memory_order_relaxed);
  if (count.load(std::memory_order_acquire) == 0) [[likely]] {
    return false;
  }
  if (skip.load(std::memory_order_relaxed) != 0) {
    skip.fetch_sub(1, std::memory_order_relaxed);
    return false;
  }
  count.fetch_sub(1, std::memory_order_relaxed);
  return true;
}

void arm_allocation_faults(std::uint32_t skip_first, std::uint32_t times) noexcept {
  skip.store(skip_first, std::memory_order_relaxed);
  seen.store(0, std::memory_order_relaxed);
  // Stored last, with release: a thread whose acquire load reads this count also sees the skip
  // stored above.
  count.store(times, std::memory_order_release);
}

void clear_allocation_faults() noexcept {
  count.store(0, std::memory_order_release);
}

std::uint32_t allocation_faults_left() noexcept {
  return count.load(std::memory_order_acquire);
}

std::uint32_t allocations_seen() noexcept {
  return seen.load(std::memory_order_relaxed);
}

}  // namespace msgscan

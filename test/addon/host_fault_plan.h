#pragma once
// The injected failures of one host function: lets `skip` calls through, then fails the next
// `count` calls with `status`, optionally after throwing a JavaScript error, so that an exception
// is pending as when JavaScript code run by the host throws. Armed and read on the test's
// JavaScript thread; the atomics only keep other threads' calls well-defined.

#include <node_api.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "napi/raw_status.h"

namespace msgscan::napi {

struct InjectedFault {
  napi_status status;
  bool throw_first;
};

class HostFaultPlan {
 public:
  void arm(std::int32_t status, std::uint32_t skip, std::uint32_t count,
           bool throw_first) noexcept {
    status_.store(status, std::memory_order_relaxed);
    skip_.store(skip, std::memory_order_relaxed);
    throw_first_.store(throw_first, std::memory_order_relaxed);
    count_.store(count, std::memory_order_release);
  }
  void clear() noexcept { count_.store(0, std::memory_order_release); }

  // Counts one call; the fault to inject, if this call is to fail.
  std::optional<InjectedFault> take() noexcept {
    if (count_.load(std::memory_order_acquire) == 0) return std::nullopt;
    if (skip_.load(std::memory_order_relaxed) != 0) {
      skip_.fetch_sub(1, std::memory_order_relaxed);
      return std::nullopt;
    }
    count_.fetch_sub(1, std::memory_order_relaxed);
    // Any int is a status here: 23 and -1 stand for what a future or broken host might return,
    // and arrive as the host's would.
    return InjectedFault{
        status_from_host(static_cast<RawStatus>(status_.load(std::memory_order_relaxed))),
        throw_first_.load(std::memory_order_relaxed)};
  }

 private:
  std::atomic<std::int32_t> status_{0};
  std::atomic<std::uint32_t> skip_{0};
  std::atomic<std::uint32_t> count_{0};
  std::atomic<bool> throw_first_{false};
};

}  // namespace msgscan::napi

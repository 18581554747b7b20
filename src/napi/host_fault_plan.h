#pragma once
// Injected failures of host functions, for the test addon only.
//
// The test addon is built from the same sources with MSGSCAN_HOST_FAULTS=1; there every slot of
// the host table carries a HostFaultPlan, and a call whose plan is armed returns the planned
// status instead of reaching the host (optionally after throwing a JavaScript error, so that an
// exception is pending as when JavaScript code run by the host throws). In the shipped library
// the slot holds NoHostFaults, which takes no room and is never consulted.

#include <node_api.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "napi/raw_status.h"

namespace msgscan::napi {

#if defined(MSGSCAN_HOST_FAULTS) && MSGSCAN_HOST_FAULTS
inline constexpr bool host_faults_enabled = true;
#else
inline constexpr bool host_faults_enabled = false;
#endif

struct InjectedFault {
  napi_status status;
  bool throw_first;
};

// Lets `skip` calls through, then fails the next `count` calls with `status`. Armed and read on
// the test's JavaScript thread; the atomics only keep other threads' calls well-defined.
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

struct NoHostFaults {
  std::optional<InjectedFault> take() const noexcept { return std::nullopt; }
};

using HostFaults = std::conditional_t<host_faults_enabled, HostFaultPlan, NoHostFaults>;

// Throws a JavaScript Error (code "INJECTED") naming the failing function, through the real
// host functions. Defined only in the test addon.
void throw_injected_exception(napi_env env, std::string_view function_name) noexcept;

}  // namespace msgscan::napi

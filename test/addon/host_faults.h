#pragma once
// Injected failures of host functions: the test addon's side of the hook in napi/host_api.h.
// Each function of the host table has a plan (host_fault_plan.h), armed by the function's name;
// a call of a function whose plan is armed takes its faults. The test addon's own host calls,
// made while an OwnHostCalls lives on their thread, always reach the host.

#include <cstdint>
#include <string_view>

namespace msgscan::napi {

// False when the host table has no function `name`.
bool arm_host_fault(std::string_view name, std::int32_t status, std::uint32_t skip,
                    std::uint32_t count, bool throw_first) noexcept;
void clear_host_faults() noexcept;

class OwnHostCalls {
 public:
  OwnHostCalls() noexcept;
  OwnHostCalls(const OwnHostCalls&) = delete;
  OwnHostCalls& operator=(const OwnHostCalls&) = delete;
  ~OwnHostCalls();

 private:
  bool outer_;
};

}  // namespace msgscan::napi

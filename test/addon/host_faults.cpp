/*
 * Decides for each hooked host call whether it goes through or fails. An empty result from
 * intercept_host_call lets the call through; otherwise the plan found by name gives the status to
 * return, after a JavaScript error if one was asked for. Names and plans are parallel arrays, so a
 * name's position in the table is its plan's index. The armed flag stays set when a plan runs out,
 * until clear_host_faults.
 */
#include "host_faults.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>

#include "host_fault_plan.h"
#include "napi/host_api.h"

namespace msgscan::napi {

static_assert(host_calls_hooked, "the test addon compiles the module with MSGSCAN_HOST_HOOK=1");

namespace {

template <class Table>
struct TableNames;

template <class... Functions>
struct TableNames<HostTable<Functions...>> {
  static constexpr std::array<std::string_view, sizeof...(Functions)> names{Functions::name()...};
};

constexpr auto& host_names = TableNames<HostApi>::names;

// One plan per function of the table, in its order.
constinit std::array<HostFaultPlan, host_names.size()> plans;
// Whether any plan was armed since the last clear: most calls look no further.
std::atomic<bool> any_armed{false};
thread_local bool own_calls = false;

HostFaultPlan* plan_of(std::string_view name) noexcept {
  const auto found = std::find(host_names.begin(), host_names.end(), name);
  return found != host_names.end() ? &plans[static_cast<std::size_t>(found - host_names.begin())]
                                   : nullptr;
}

// Throws a JavaScript Error (code "INJECTED") naming the failing function.
void throw_injected_exception(napi_env env, std::string_view function_name) noexcept {
  constexpr std::string_view prefix = "injected failure of ";
  std::array<char, 128> message{};
  std::memcpy(message.data(), prefix.data(), prefix.size());
  // The prefix takes 20 of the 128 bytes and one stays zero as the terminator, so a name is cut
  // after 107 characters.
  const std::size_t size = std::min(function_name.size(), message.size() - prefix.size() - 1);
  std::memcpy(message.data() + prefix.size(), function_name.data(), size);
  // Without this, the throw below would itself be open to interception, and an armed
  // napi_throw_error could take a fault here.
  const OwnHostCalls own;
  host<"napi_throw_error">(env, "INJECTED", message.data());
}

}  // namespace

std::optional<napi_status> intercept_host_call(std::string_view name, napi_env env) noexcept {
  if (own_calls || !any_armed.load(std::memory_order_acquire)) return std::nullopt;
  HostFaultPlan* const plan = plan_of(name);
  if (plan == nullptr) return std::nullopt;
  const std::optional<InjectedFault> fault = plan->take();
  if (!fault) return std::nullopt;
  if (fault->throw_first) throw_injected_exception(env, name);
  return fault->status;
}

bool arm_host_fault(std::string_view name, std::int32_t status, std::uint32_t skip,
                    std::uint32_t count, bool throw_first) noexcept {
  HostFaultPlan* const plan = plan_of(name);
  if (plan == nullptr) return false;
  plan->arm(status, skip, count, throw_first);
  // Set after the plan is armed, so that a thread that sees the flag through its acquire load also
  // sees the plan.
  any_armed.store(true, std::memory_order_release);
  return true;
}

void clear_host_faults() noexcept {
  for (HostFaultPlan& plan : plans) plan.clear();
  any_armed.store(false, std::memory_order_release);
}

// The previous value is kept, so when these objects nest, the inner destructor leaves the flag
// true and only the outermost clears it.
OwnHostCalls::OwnHostCalls() noexcept : outer_(std::exchange(own_calls, true)) {}

OwnHostCalls::~OwnHostCalls() {
  own_calls = outer_;
}

}  // namespace msgscan::napi

// The usage reader's export of the WebAssembly build: msgscan_scan_usages over UTF-8 text and
// rules text that the caller has written into the module's memory (msgscan_allocate), with its
// result left there as a ScanOutput (wasm/scan_output.h) until msgscan_release_usages:
// arrays[0] the numbers and texts[0].bytes, .size the keys' UTF-8 run, as usage/usage_output.h
// lays them out (texts[0].count is 0: the numbers hold where each key ends). Unreadable rules
// give a null record. lib/usage/wasm_usages.js reads it into what the native scanUsages returns.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "usage/usage_output.h"
#include "util/allocator.h"
#include "wasm/export.h"
#include "wasm/scan_output.h"

namespace msgscan::wasm {
namespace {

struct UsageRecord {
  ScanOutput output{};
  usage::UsageOutput usages;
};
static_assert(offsetof(UsageRecord, output) == 0, "the record's address is its output's");

std::uint32_t address_of(const void* p) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace
}  // namespace msgscan::wasm

using msgscan::wasm::UsageRecord;

MSGSCAN_EXPORT("msgscan_scan_usages")
UsageRecord* msgscan_scan_usages(const char* text, std::size_t size, const char* rules,
                                 std::size_t rules_size) noexcept {
  msgscan::usage::RuleSet rule_set;
  if (!msgscan::usage::parse_rules({rules, rules_size}, rule_set)) return nullptr;
  auto* record = new (msgscan::allocate(sizeof(UsageRecord))) UsageRecord();
  record->usages = msgscan::usage::read_usages({text, size}, rule_set.view());
  const auto& usages = record->usages;
  record->output.arrays[0] = {msgscan::wasm::address_of(usages.numbers.data()),
                              static_cast<std::uint32_t>(usages.numbers.size())};
  record->output.texts[0] = {msgscan::wasm::address_of(usages.keys.data()),
                             static_cast<std::uint32_t>(usages.keys.size()), 0, 0};
  return record;
}

MSGSCAN_EXPORT("msgscan_release_usages") void msgscan_release_usages(UsageRecord* record) noexcept {
  if (record == nullptr) return;
  record->~UsageRecord();
  msgscan::deallocate(record);
}

// The usage reader's export of the WebAssembly build: msgscan_scan_usages over UTF-8 text and
// rules text that the caller has written into the module's memory (msgscan_allocate), with its
// record (record/usage_record.h) left there as a block (wasm/record_block.h) until
// msgscan_release_record. Unreadable rules give a record of that status.

#include <cstddef>
#include <cstdint>

#include "record/record_writer.h"
#include "record/usage_record.h"
#include "usage/usage_output.h"
#include "wasm/export.h"
#include "wasm/record_block.h"

MSGSCAN_EXPORT("msgscan_scan_usages")
const std::uint32_t* msgscan_scan_usages(const char* text, std::size_t size, const char* rules,
                                         std::size_t rules_size) noexcept {
  using namespace msgscan;
  if (record::too_long(std::uint64_t{size} + 1)) {
    return wasm::failed_record(record::usages::kind, record::status_too_long);
  }
  usage::RuleSet rule_set;
  if (!usage::parse_rules({rules, rules_size}, rule_set)) {
    return wasm::failed_record(record::usages::kind, record::status_bad_rules);
  }
  const usage::UsageOutput usages = usage::read_usages({text, size}, rule_set.view());
  return wasm::record_block(record::usages::record(usages));
}

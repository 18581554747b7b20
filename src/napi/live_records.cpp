#include "napi/live_records.h"

#include <cstdint>
#include <functional>
#include <new>
#include <unordered_set>

#include "util/allocator.h"

namespace msgscan::napi {
namespace {

// Records made one after another lie one after another in memory; a hash that keeps their order
// keeps the set's buckets and nodes in that order too, so that entering a parse's records and
// reading an array's fields walk memory forwards instead of missing the cache on every record.
struct AddressOrder {
  std::size_t operator()(const void* address) const noexcept {
    return reinterpret_cast<std::uintptr_t>(address) >> 4;  // allocations are 16-byte aligned
  }
};

using RecordSet = std::unordered_set<const void*, AddressOrder, std::equal_to<const void*>,
                                     Allocator<const void*>>;

// Made at the thread's first record; a plain pointer, so nothing is destroyed at thread exit.
thread_local RecordSet* live_records = nullptr;

}  // namespace

void enter_live_record(const void* record) noexcept {
  if (live_records == nullptr) live_records = new (allocate(sizeof(RecordSet))) RecordSet();
  live_records->insert(record);
}

void remove_live_record(const void* record) noexcept {
  if (live_records == nullptr) return;
  live_records->erase(record);
  if (live_records->empty()) {
    live_records->~RecordSet();
    deallocate(live_records);
    live_records = nullptr;
  }
}

bool is_live_record(const void* native) noexcept {
  return live_records != nullptr && live_records->contains(native);
}

}  // namespace msgscan::napi

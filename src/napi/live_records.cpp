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
  std::size_t operator()(std::uintptr_t address) const noexcept {
    return address >> 4;  // allocations are 16-byte aligned
  }
};

// Addresses as numbers: they are compared and hashed, never followed.
using RecordSet =
    std::unordered_set<std::uintptr_t, AddressOrder, std::equal_to<>, Allocator<std::uintptr_t>>;

std::uintptr_t address_of(const void* pointer) noexcept {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

// Made at the thread's first record; a plain pointer, so nothing is destroyed at thread exit.
thread_local RecordSet* live_records = nullptr;

}  // namespace

void enter_live_record(const void* record) noexcept {
  if (live_records == nullptr) live_records = new (allocate(sizeof(RecordSet))) RecordSet();
  live_records->insert(address_of(record));
}

void remove_live_record(const void* record) noexcept {
  if (live_records == nullptr) return;
  live_records->erase(address_of(record));
  if (live_records->empty()) {
    live_records->~RecordSet();
    deallocate(live_records);
    live_records = nullptr;
  }
}

bool is_live_record(const void* native) noexcept {
  return live_records != nullptr && live_records->contains(address_of(native));
}

}  // namespace msgscan::napi

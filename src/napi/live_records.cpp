#include "napi/live_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "util/allocator.h"

namespace msgscan::napi {
namespace {

// An open-addressing set of addresses (linear probing, backward-shift deletion, 0 for an empty
// slot, at most half full). It is entered once per record, left once per finalised record and
// probed on every field read, so it keeps one word per record and no node. Records made one
// after another lie one after another in memory; a slot index that keeps their order makes
// entering a parse's records and reading an array's fields walk the slots forwards rather than
// missing the cache on every record.
class AddressSet {
 public:
  AddressSet() noexcept { rebuild(16); }
  AddressSet(const AddressSet&) = delete;
  AddressSet& operator=(const AddressSet&) = delete;
  ~AddressSet() { deallocate(slots_); }

  // `address` is non-zero and not yet in the set.
  void insert(std::uintptr_t address) noexcept {
    if ((count_ + 1) * 2 > mask_ + 1) rebuild((mask_ + 1) * 2);
    place(address);
    ++count_;
  }

  void erase(std::uintptr_t address) noexcept {
    std::size_t hole = home(address);
    for (; slots_[hole] != address; hole = (hole + 1) & mask_) {
      if (slots_[hole] == 0) return;
    }
    slots_[hole] = 0;
    --count_;
    // Pull later members of the run back over the hole when their home lies at or before it, so
    // that every member stays reachable from its home without passing an empty slot.
    for (std::size_t next = (hole + 1) & mask_; slots_[next] != 0; next = (next + 1) & mask_) {
      const std::size_t from_home = (next - home(slots_[next])) & mask_;
      if (from_home >= ((next - hole) & mask_)) {
        slots_[hole] = slots_[next];
        slots_[next] = 0;
        hole = next;
      }
    }
  }

  bool contains(std::uintptr_t address) const noexcept {
    for (std::size_t slot = home(address);; slot = (slot + 1) & mask_) {
      if (slots_[slot] == address) return address != 0;
      if (slots_[slot] == 0) return false;
    }
  }

  bool empty() const noexcept { return count_ == 0; }

 private:
  // Within a 64 KiB block (an allocator's page of same-sized blocks) the slot follows the address;
  // the blocks themselves are scattered by a multiplicative hash of their number, so that blocks
  // a multiple of the capacity apart do not pile up on the same slots.
  std::size_t home(std::uintptr_t address) const noexcept {
    const std::uint64_t block = static_cast<std::uint64_t>(address >> 16) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>((block >> 32) + ((address >> 4) & 0xFFF)) & mask_;
  }

  void place(std::uintptr_t address) noexcept {
    std::size_t slot = home(address);
    while (slots_[slot] != 0) slot = (slot + 1) & mask_;
    slots_[slot] = address;
  }

  void rebuild(std::size_t capacity) noexcept {
    std::uintptr_t* const old = slots_;
    const std::size_t old_capacity = old != nullptr ? mask_ + 1 : 0;
    slots_ = static_cast<std::uintptr_t*>(allocate(capacity * sizeof(std::uintptr_t)));
    std::memset(slots_, 0, capacity * sizeof(std::uintptr_t));
    mask_ = capacity - 1;
    for (std::size_t i = 0; i < old_capacity; ++i) {
      if (old[i] != 0) place(old[i]);
    }
    if (old != nullptr) deallocate(old);
  }

  std::uintptr_t* slots_ = nullptr;
  std::size_t mask_ = 0;  // capacity - 1; the capacity is a power of two
  std::size_t count_ = 0;
};

// Made at the thread's first record; a plain pointer, so nothing is destroyed at thread exit.
thread_local AddressSet* live_records = nullptr;

std::uintptr_t address_of(const void* pointer) noexcept {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace

void enter_live_record(const void* record) noexcept {
  if (live_records == nullptr) live_records = new (allocate(sizeof(AddressSet))) AddressSet();
  live_records->insert(address_of(record));
}

void remove_live_record(const void* record) noexcept {
  if (live_records == nullptr) return;
  live_records->erase(address_of(record));
  if (live_records->empty()) {
    live_records->~AddressSet();
    deallocate(live_records);
    live_records = nullptr;
  }
}

bool is_live_record(const void* native) noexcept {
  return live_records != nullptr && live_records->contains(address_of(native));
}

}  // namespace msgscan::napi

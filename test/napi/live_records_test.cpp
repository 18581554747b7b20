#include "napi/live_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace msgscan::napi {
namespace {

const void* at(std::uintptr_t address) {
  return reinterpret_cast<const void*>(address);  // never followed: the set only compares
}

// Against std::set as the oracle: addresses in runs (as an allocator hands them out, with the
// 48-byte stride of a record) and scattered ones, entered and removed in random order through
// several growths and back to empty, looked up present and absent.
TEST(LiveRecords, AgreeWithAnOrderedSet) {
  std::mt19937_64 random(7);
  std::set<std::uintptr_t> oracle;
  std::vector<std::uintptr_t> pool;
  for (std::uintptr_t run = 0; run < 40; ++run) {
    const std::uintptr_t base = 0x7f0000000000 + run * (std::uintptr_t{1} << 26) + run * 4096;
    for (std::uintptr_t i = 0; i < 700; ++i) pool.push_back(base + i * 48);
  }
  for (int i = 0; i < 3000; ++i) pool.push_back((random() | 1) << 4);

  for (int round = 0; round < 3; ++round) {
    std::shuffle(pool.begin(), pool.end(), random);
    for (const std::uintptr_t address : pool) {
      if (oracle.insert(address).second) enter_live_record(at(address));
      if (random() % 3 == 0) {
        const std::uintptr_t gone = pool[random() % pool.size()];
        if (oracle.erase(gone) != 0) remove_live_record(at(gone));
      }
    }
    for (const std::uintptr_t address : pool) {
      ASSERT_EQ(is_live_record(at(address)), oracle.contains(address)) << address;
      ASSERT_FALSE(is_live_record(at(address + 16)) && !oracle.contains(address + 16));
    }
    for (const std::uintptr_t address : oracle) remove_live_record(at(address));
    oracle.clear();
    for (const std::uintptr_t address : pool) ASSERT_FALSE(is_live_record(at(address)));
  }
  EXPECT_FALSE(is_live_record(nullptr));
}

}  // namespace
}  // namespace msgscan::napi

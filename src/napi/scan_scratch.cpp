#include "napi/scan_scratch.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "napi/host_api.h"
#include "napi/status_code.h"
#include "util/allocator.h"

namespace msgscan::napi {
namespace {

template <class T>
std::size_t bytes_of(const GrowableBuffer<T>& buffer) noexcept {
  return buffer.capacity() * sizeof(T);
}

template <class Visit>
void for_each_block(ScanScratch& scratch, Visit&& visit) noexcept {
  std::apply(
      [&](auto&... block) { (visit(block), ...); },
      std::tie(scratch.units, scratch.bytes, scratch.numbers, scratch.segments, scratch.text_units,
               scratch.decoded, scratch.ends, scratch.keys, scratch.key_ends));
}

void destroy_scratch(napi_env, void* data, void*) noexcept {
  auto* scratch = static_cast<ScanScratch*>(data);
  scratch->~ScanScratch();
  deallocate(scratch);
}

// The environment's scratch, made on its first scan; null when it cannot be had.
ScanScratch* environment_scratch(napi_env env) noexcept {
  void* data = nullptr;
  if (failed(host<"napi_get_instance_data">(env, &data))) return nullptr;
  if (data != nullptr) return static_cast<ScanScratch*>(data);
  void* block = try_allocate(sizeof(ScanScratch));
  if (block == nullptr) return nullptr;
  auto* scratch = new (block) ScanScratch();
  // Read back, so that a host that stores nothing does not get a new scratch on every call.
  void* stored = nullptr;
  if (failed(host<"napi_set_instance_data">(env, scratch, destroy_scratch, nullptr)) ||
      failed(host<"napi_get_instance_data">(env, &stored)) || stored != scratch) {
    destroy_scratch(env, scratch, nullptr);
    return nullptr;
  }
  return scratch;
}

}  // namespace

void ScanScratch::trim() noexcept {
  std::size_t kept = 0;
  for_each_block(*this, [&](auto& block) {
    if (bytes_of(block) < scratch_floor) {
      block = {};
    } else {
      kept += bytes_of(block);
    }
  });
  while (kept > scratch_cap) {
    std::size_t largest = 0;
    for_each_block(*this, [&](auto& block) { largest = std::max(largest, bytes_of(block)); });
    bool released = false;
    for_each_block(*this, [&](auto& block) {
      if (!released && bytes_of(block) == largest) {
        block = {};
        released = true;
      }
    });
    kept -= largest;
  }
}

void ScanScratch::release() noexcept {
  for_each_block(*this, [](auto& block) { block = {}; });
}

ScratchLease::ScratchLease(napi_env env) noexcept : scratch_(environment_scratch(env)) {
  if (scratch_ == nullptr || scratch_->busy) scratch_ = &own_;
  scratch_->busy = true;
}

ScratchLease::~ScratchLease() {
  scratch_->busy = false;
  scratch_->trim();
}

}  // namespace msgscan::napi

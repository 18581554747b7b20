#pragma once
// ScanScratch: the large blocks a scan fills and drops in every call (the text's UTF-16 copy, its
// narrowed or UTF-8 form, the spans or message stream, decoded texts and their UTF-16 units),
// kept from call to call in one environment (the main thread or a worker), so that scanning a
// large text again reuses pages that are already mapped. mimalloc gives blocks over 16 MiB back
// to the system when they are freed: a 200,000-entry text took some 20,000 minor page faults per
// call on fresh blocks.
//
// What stays after a call is bounded: blocks under scratch_floor are released (mimalloc serves
// them from the pages it keeps for the thread; a small text's call allocates as it always did),
// and while the rest exceeds scratch_cap the largest is released. A call that fails releases
// them all, since memory may be short. The blocks go with the environment (its instance data).
//
// ScratchLease hands a call the environment's scratch, or fresh blocks of its own when that one
// is in use (a scan that re-enters from JavaScript) or cannot be had; the lease trims on its end.

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "napi/module_error.h"
#include "util/growable_buffer.h"

namespace msgscan::napi {

// 128 MiB: the scratch of a 200,000-entry catalogue (18 MB of text: its UTF-16 copy, narrowed
// text and spans reserved for it come to some 80 MB) with room to spare; about 4 bytes for each
// byte of text, so texts up to about 30 MB keep all of theirs.
inline constexpr std::size_t scratch_cap = std::size_t{128} << 20;
inline constexpr std::size_t scratch_floor = std::size_t{128} << 10;

struct ScanScratch {
  GrowableBuffer<char16_t> units;          // the text's UTF-16 copy
  GrowableBuffer<char> bytes;              // the text narrowed, or as UTF-8
  GrowableBuffer<std::uint32_t> numbers;   // spans, or the messages' rows
  GrowableBuffer<std::uint32_t> segments;  // the messages' path segments
  GrowableBuffer<char16_t> text_units;     // a string's UTF-16 units on their way to the host
  GrowableBuffer<char> decoded;            // decoded texts, one after another
  GrowableBuffer<std::uint32_t> ends;      // where each decoded text ends
  GrowableBuffer<char> keys;               // message keys, one after another
  GrowableBuffer<std::uint32_t> key_ends;  // where each key ends
  bool busy = false;

  // Releases blocks as the contract above says.
  void trim() noexcept;
  void release() noexcept;
};

// `buffer` resized to `size` elements, its contents not kept: a block too small is replaced by
// one of exactly `size` rather than grown by a copy.
template <class T>
[[nodiscard]] bool fit(GrowableBuffer<T>& buffer, std::size_t size) noexcept {
  if (buffer.capacity() < size) {
    buffer = GrowableBuffer<T>();
    if (!buffer.try_reserve(size)) return false;
  }
  return buffer.try_resize(size);
}

class ScratchLease {
 public:
  explicit ScratchLease(napi_env env) noexcept;
  ~ScratchLease();
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;

  ScanScratch& operator*() noexcept { return *scratch_; }
  ScanScratch* operator->() noexcept { return scratch_; }
  // The call failed: nothing is kept.
  void release() noexcept { scratch_->release(); }

 private:
  ScanScratch own_;
  ScanScratch* scratch_;
};

// `scan(env, arguments, scratch)` on what `read(env, info)` makes of the call's arguments, with
// a lease of the environment's scratch; a failed call keeps none of it.
template <class Read, class Scan>
napi_value with_scratch(napi_env env, napi_callback_info info, Read read, Scan scan) noexcept {
  ScratchLease scratch(env);
  ModuleResult<napi_value> result = [&]() -> ModuleResult<napi_value> {
    auto arguments = read(env, info);
    MSGSCAN_TRY(arguments);
    return scan(env, arguments.value(), *scratch);
  }();
  if (!result.ok()) scratch.release();
  return value_or_throw(env, std::move(result));
}

}  // namespace msgscan::napi

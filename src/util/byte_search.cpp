// The choice of back end, made once per process on the first search.
#include <array>
#include <cstddef>

#include "util/byte_search_backends.h"

namespace msgscan::byte_search {
namespace {

// Each search pointer starts at a stub whose first call picks the last back end in the list,
// overwrites the pointer and finishes the search itself. The two pointers switch independently but
// share one detected list. A thread that still reads a stub merely stores the same choice again.
struct Available {
  std::array<Backend, 3> list;
  std::size_t count;
};

// The portable back end first, the preferred one last.
Available detect() noexcept {
#if defined(__x86_64__)
  if (avx2_usable()) return {{portable_backend, sse2_backend, avx2_backend}, 3};
  return {{portable_backend, sse2_backend}, 2};
#elif defined(__aarch64__)
  return {{portable_backend, neon_backend}, 2};
#elif defined(__wasm_simd128__)
  return {{portable_backend, simd128_backend}, 2};
#else
  return {{portable_backend}, 1};
#endif
}

const Available& available() noexcept {
  // Initialised once even when threads race here, so detection never repeats.
  static const Available once = detect();
  return once;
}

const Backend& preferred() noexcept {
  const Available& all = available();
  // count is at least 1; with AVX2 it is 3, giving index 2.
  return all.list[all.count - 1];
}

const char* detect_find2(const char* start, const char* end, char a, char b) noexcept {
  const Find2 find = preferred().find2;
  detail::chosen_find2.store(find, std::memory_order_relaxed);
  return find(start, end, a, b);
}
const char* detect_find3(const char* start, const char* end, char a, char b, char c) noexcept {
  const Find3 find = preferred().find3;
  detail::chosen_find3.store(find, std::memory_order_relaxed);
  return find(start, end, a, b, c);
}

}  // namespace

// Constant-initialised, so searches during static initialisation find a stub, not null.
std::atomic<Find2> detail::chosen_find2{detect_find2};
std::atomic<Find3> detail::chosen_find3{detect_find3};

BackendList available_backends() noexcept {
  const Available& all = available();
  // Ends at count, leaving out the array's null-filled slots.
  return {all.list.data(), all.list.data() + all.count};
}

}  // namespace msgscan::byte_search

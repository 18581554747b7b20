// The byte search on x86-64: SSE2, which every such processor has, and AVX2, compiled for its
// two entry points only (the kernel is inlined into them), so that the rest of the build runs on
// any x86-64 processor.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

#if defined(__x86_64__)

namespace msgscan::byte_search {
namespace {

[[gnu::target("avx2")]] const char* avx2_find2(const char* start, const char* end, char a,
                                               char b) noexcept {
  return find_first<simd::Avx2>(start, end, a, b);
}
[[gnu::target("avx2")]] const char* avx2_find3(const char* start, const char* end, char a, char b,
                                               char c) noexcept {
  return find_first<simd::Avx2>(start, end, a, b, c);
}

}  // namespace

const Backend sse2_backend{"sse2", find2_over<simd::Sse2>, find3_over<simd::Sse2>};
const Backend avx2_backend{"avx2", avx2_find2, avx2_find3};

bool avx2_usable() noexcept {
  // The runtime's check covers the operating system's saving of the wide registers too.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

}  // namespace msgscan::byte_search

#endif

#pragma once
// The back ends of the byte search, each defined in its own source and compiled only where its
// instruction set exists. Internal to the byte search: callers use byte_search.h.

#include "util/byte_search.h"

namespace msgscan::byte_search {

extern const Backend portable_backend;

#if defined(__x86_64__)
extern const Backend sse2_backend;
extern const Backend avx2_backend;
// Whether this CPU and its operating system run AVX2 code.
bool avx2_usable() noexcept;
#elif defined(__aarch64__)
extern const Backend neon_backend;
#elif defined(__wasm_simd128__)
extern const Backend simd128_backend;
#endif

}  // namespace msgscan::byte_search

#pragma once
// The back ends of the block classifier, each defined in its own source and compiled only where
// its instruction set exists. Internal to the classifier: callers use block_classifier.h.

#include "json/block_classifier.h"

namespace msgscan::block_classifier {

extern const Backend portable_backend;

#if defined(__x86_64__)
extern const Backend sse2_backend;
extern const Backend pclmul_backend;
extern const Backend avx2_backend;
// Whether this processor has carry-less multiplication; AVX2 with it.
bool pclmul_usable() noexcept;
bool avx2_usable() noexcept;
#elif defined(__aarch64__)
extern const Backend neon_backend;
#elif defined(__wasm_simd128__)
extern const Backend simd128_backend;
#endif

}  // namespace msgscan::block_classifier

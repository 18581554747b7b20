// The byte search in WebAssembly built with SIMD128: an engine that lacks it refuses the whole
// module, so there is nothing to detect.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

#if defined(__wasm_simd128__)

namespace msgscan::byte_search {

const Backend simd128_backend{"simd128", find2_over<simd::Simd128>, find3_over<simd::Simd128>};

}  // namespace msgscan::byte_search

#endif

// The block classifier in WebAssembly built with SIMD128, which has no carry-less
// multiplication: the prefix XOR is the shift-XOR ladder.
#include "json/block_classifier_backends.h"
#include "json/block_classifier_kernel.h"

#if defined(__wasm_simd128__)

namespace msgscan::block_classifier {

const Backend simd128_backend{"simd128", classify_blocks_over<simd::Simd128, ShiftXorLadder>};

}  // namespace msgscan::block_classifier

#endif

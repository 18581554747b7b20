// The block classifier on arm64, where NEON is always there; the prefix XOR by carry-less
// multiplication (PMULL) where the build targets the cryptography extension that has it, the
// shift-XOR ladder elsewhere.
#include "json/block_classifier_backends.h"
#include "json/block_classifier_kernel.h"

#if defined(__aarch64__)

#include <arm_neon.h>

namespace msgscan::block_classifier {
namespace {

#if defined(__ARM_FEATURE_AES)
// x times a word of all ones, carry-less: bit i of the product is the XOR of bits 0 to i.
struct CarrylessPrefixXor {
  [[gnu::always_inline]] static std::uint64_t of(std::uint64_t x) noexcept {
    return static_cast<std::uint64_t>(vmull_p64(x, ~std::uint64_t{0}));
  }
};
using NeonPrefixXor = CarrylessPrefixXor;
#else
using NeonPrefixXor = ShiftXorLadder;
#endif

}  // namespace

const Backend neon_backend{"neon", classify_blocks_over<simd::Neon, NeonPrefixXor>};

}  // namespace msgscan::block_classifier

#endif

// The block classifier on x86-64: SSE2 with the shift-XOR ladder, which every such processor
// runs, and with carry-less multiplication (PCLMULQDQ) for the prefix XOR, alone and under AVX2;
// those two are compiled for their entry points only (the kernel is inlined into them).
#include "json/block_classifier_backends.h"
#include "json/block_classifier_kernel.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace msgscan::block_classifier {
namespace {

// x times a word of all ones, carry-less: bit i of the product is the XOR of bits 0 to i.
struct CarrylessPrefixXor {
  [[gnu::target("pclmul")]] static std::uint64_t of(std::uint64_t x) noexcept {
    const __m128i product = _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(x)),
                                                 _mm_set1_epi8(static_cast<char>(0xFF)), 0);
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
  }
};

[[gnu::target("pclmul")]] void pclmul_classify(const char* blocks, std::size_t count,
                                               BlockMasks* out, BlockCarry& carry) noexcept {
  classify_over<simd::Sse2, CarrylessPrefixXor>(blocks, count, out, carry);
}

[[gnu::target("avx2,pclmul")]] void avx2_classify(const char* blocks, std::size_t count,
                                                  BlockMasks* out, BlockCarry& carry) noexcept {
  classify_over<simd::Avx2, CarrylessPrefixXor>(blocks, count, out, carry);
}

}  // namespace

const Backend sse2_backend{"sse2", classify_blocks_over<simd::Sse2, ShiftXorLadder>};
const Backend pclmul_backend{"sse2-pclmul", pclmul_classify};
const Backend avx2_backend{"avx2-pclmul", avx2_classify};

bool pclmul_usable() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul");
}

bool avx2_usable() noexcept {
  // The runtime's check covers the operating system's saving of the wide registers too.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul");
}

}  // namespace msgscan::block_classifier

#endif

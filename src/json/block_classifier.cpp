// The block classifier's portable back end (the scalar lanes), the choice of back end, made
// once per process, and the reading of a text's blocks, its last one padded.
#include "json/block_classifier.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "json/block_classifier_backends.h"
#include "json/block_classifier_kernel.h"

namespace msgscan::block_classifier {

const Backend portable_backend{"portable", classify_blocks_over<simd::ScalarBytes, ShiftXorLadder>};

namespace {

struct Available {
  std::array<Backend, 4> list;
  std::size_t count;
};

Available detect() noexcept {
#if defined(__x86_64__)
  if (avx2_usable()) return {{portable_backend, sse2_backend, pclmul_backend, avx2_backend}, 4};
  if (pclmul_usable()) return {{portable_backend, sse2_backend, pclmul_backend}, 3};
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
  static const Available once = detect();
  return once;
}

}  // namespace

BackendList available_backends() noexcept {
  const Available& all = available();
  return {all.list.data(), all.list.data() + all.count};
}

const Backend& preferred_backend() noexcept {
  const Available& all = available();
  return all.list[all.count - 1];
}

std::size_t classify_text(const Backend& backend, std::string_view text, std::size_t at,
                          std::size_t count, BlockMasks* out, BlockCarry& carry) noexcept {
  const std::size_t left = text.size() - at;
  const std::size_t whole = std::min(count, left / block_size);
  if (whole != 0) backend.classify(text.data() + at, whole, out, carry);
  if (whole == count || left % block_size == 0) return whole;
  // The last block, shorter than a block: spaces after it, cleared from every mask.
  const std::size_t size = left % block_size;
  alignas(block_size) std::array<char, block_size> padded;
  padded.fill(' ');
  std::memcpy(padded.data(), text.data() + at + whole * block_size, size);
  BlockMasks& last = out[whole];
  backend.classify(padded.data(), 1, &last, carry);
  // The text ends where the padding starts: a run of backslashes at its end escapes what follows.
  carry.escapes_next = last.escaped >> size & 1;
  const std::uint64_t kept = (std::uint64_t{1} << size) - 1;
  for (std::uint64_t* mask : {&last.quotes, &last.backslashes, &last.structurals, &last.white_space,
                              &last.line_feeds, &last.spaces, &last.escaped, &last.in_string}) {
    *mask &= kept;
  }
  return whole + 1;
}

}  // namespace msgscan::block_classifier

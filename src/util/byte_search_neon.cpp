// The byte search on arm64, where NEON is always there.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

#if defined(__aarch64__)

namespace msgscan::byte_search {

const Backend neon_backend{"neon", find2_over<simd::Neon>, find3_over<simd::Neon>};

}  // namespace msgscan::byte_search

#endif

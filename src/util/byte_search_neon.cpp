// The byte search on arm64, where NEON is always there.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

#if defined(__aarch64__)

namespace msgscan::byte_search {

const Backend neon_backend{"neon", find2_over<Neon>, find3_over<Neon>};

}  // namespace msgscan::byte_search

#endif

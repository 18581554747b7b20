// The byte search for any processor: eight bytes at a time in a 64-bit word.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

namespace msgscan::byte_search {

const Backend portable_backend{"portable", find2_over<simd::Swar64>, find3_over<simd::Swar64>};

}  // namespace msgscan::byte_search

// The byte search on arm64, where NEON is always there.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

#if defined(__aarch64__)

namespace msgscan::byte_search {
namespace {

const char* find2(const char* start, const char* end, char a, char b) noexcept {
  return find_first<Neon>(start, end, a, b);
}
const char* find3(const char* start, const char* end, char a, char b, char c) noexcept {
  return find_first<Neon>(start, end, a, b, c);
}

}  // namespace

const Backend neon_backend{"neon", find2, find3};

}  // namespace msgscan::byte_search

#endif

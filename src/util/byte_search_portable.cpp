// The byte search for any processor: eight bytes at a time in a 64-bit word.
#include "util/byte_search_backends.h"
#include "util/byte_search_kernel.h"

namespace msgscan::byte_search {
namespace {

const char* find2(const char* start, const char* end, char a, char b) noexcept {
  return find_first<Swar64>(start, end, a, b);
}
const char* find3(const char* start, const char* end, char a, char b, char c) noexcept {
  return find_first<Swar64>(start, end, a, b, c);
}

}  // namespace

const Backend portable_backend{"portable", find2, find3};

}  // namespace msgscan::byte_search

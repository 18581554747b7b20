// Placeholder: plain loops until the vectorised back ends land.
#include "util/byte_search.h"

namespace msgscan {
namespace {
const char* portable2(const char* s, const char* e, char a, char b) noexcept {
  for (; s != e; ++s)
    if (*s == a || *s == b) return s;
  return nullptr;
}
const char* portable3(const char* s, const char* e, char a, char b, char c) noexcept {
  for (; s != e; ++s)
    if (*s == a || *s == b || *s == c) return s;
  return nullptr;
}
constexpr byte_search::Backend backends[] = {{"portable", portable2, portable3}};
}  // namespace

const char* find_first_of(const char* start, const char* end, char a, char b) noexcept {
  return portable2(start, end, a, b);
}
const char* find_first_of(const char* start, const char* end, char a, char b, char c) noexcept {
  return portable3(start, end, a, b, c);
}
byte_search::BackendList byte_search::available_backends() noexcept {
  return {backends, backends + 1};
}
}  // namespace msgscan

/*
 * Joins the parts in a stack buffer and writes them straight to the descriptor, ignoring a failed
 * write.
 */
#include "napi/stderr_line.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace msgscan::napi {

void write_stderr_line(std::initializer_list<std::string_view> parts) noexcept {
  std::array<char, 256> line{};
  std::size_t size = 0;
  for (const std::string_view part : parts) {
    // Keeps one byte for the line feed: after 250 bytes, a part of 10 gives 5 and later ones none.
    const std::size_t take = std::min(part.size(), line.size() - 1 - size);
    std::memcpy(line.data() + size, part.data(), take);
    size += take;
  }
  line[size++] = '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), size);
}

}  // namespace msgscan::napi

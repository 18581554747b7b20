#pragma once
// Shared by the fuzz targets: a failed check prints what broke and aborts, which libFuzzer
// reports as a crash and saves the input as an artifact.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "util/allocator.h"
#include "util/fatal.h"

namespace msgscan_fuzz {

inline void check(bool holds, const char* what,
                  msgscan::SourcePlace where = msgscan::SourcePlace::here()) {
  if (holds) return;
  std::fprintf(stderr, "%s:%u: check failed: %s\n", where.file, where.line, what);
  std::abort();
}

// A copy in an allocation of exactly its size, so that AddressSanitizer flags a read past its end.
using Bytes = std::vector<char, msgscan::Allocator<char>>;
inline Bytes exact_copy(std::string_view bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Every lead byte is followed by as many continuation bytes as it announces (C0-DF: 1, E0-EF: 2,
// F0-F7: 3). On such texts a walk by characters and a walk by bytes agree, which is all the
// scanner assumes of its UTF-8 input.
inline bool utf8_sequences_whole(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0x80) {
      if (lead < 0xC0 || lead > 0xF7) return false;
      length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace msgscan_fuzz

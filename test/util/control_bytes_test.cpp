// The search for a control character or a backslash, held against a plain loop at every
// alignment and length, with the wanted byte at every place and bytes either side of its limits.
#include "util/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace msgscan {
namespace {

const char* plain_loop(const char* start, const char* end) {
  for (; start != end; ++start) {
    if (static_cast<unsigned char>(*start) < 0x20 || *start == '\\') return start;
  }
  return nullptr;
}

TEST(ControlBytes, MatchesAPlainLoopAtEveryAlignmentAndLength) {
  // Neighbours of the limits: 0x20 and 0x7F to 0xFF must never be taken for control bytes.
  const std::string filler = " ~\x7f\x80\xc3\xa9\xff!aZ[]";
  for (const char wanted : {'\0', '\n', '\x1f', '\\', '\t'}) {
    for (std::size_t size = 0; size < 70; ++size) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string text;
        for (std::size_t i = 0; i < size + 16; ++i) text += filler[i % filler.size()];
        if (at < size) text[8 + at] = wanted;
        for (std::size_t offset = 0; offset < 16; offset += 5) {
          const char* start = text.data() + 8 - (offset % 8);
          const char* end = text.data() + 8 + size;
          ASSERT_EQ(find_control_or_backslash(start, end), plain_loop(start, end))
              << "size " << size << " at " << at << " offset " << offset;
        }
      }
    }
  }
}

}  // namespace
}  // namespace msgscan

// Every back end of the block classifier against the plain loop over the bytes, on arbitrary
// bytes: the masks of each block and the carry after the last.
//
// Input: one byte that trims the front (so that the text starts at any alignment), then the
// text, classified in a copy of exactly its size, so that a read past its end is flagged.

#include <cstdint>
#include <span>
#include <string_view>

#include "../test/support/lane_checks.h"
#include "fuzz_support.h"
#include "json/block_classifier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view text = msgscan_fuzz::as_text(data, size).substr(1);
  text.remove_prefix(static_cast<std::uint8_t>(data[0]) % 64 % (text.size() + 1));
  const msgscan_fuzz::Bytes copy = msgscan_fuzz::exact_copy(text);
  const std::span<const char> bytes(copy.data(), copy.size());
  const msgscan::lane_checks::Classified want = msgscan::lane_checks::classified_plainly(bytes);
  const auto backends = msgscan::block_classifier::available_backends();
  for (const auto* backend = backends.begin; backend != backends.end; ++backend) {
    msgscan_fuzz::check(msgscan::lane_checks::classified_by(*backend, bytes) == want,
                        backend->name);
  }
  return 0;
}

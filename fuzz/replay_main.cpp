// Runs a fuzz target's checks over given inputs instead of fuzzing them. Each argument is a pack
// of inputs (records of a 4-byte little-endian length followed by that many bytes), or
// `--prefixes FILE`: every prefix of FILE, from the empty one to the whole file. Every input is
// handed over in a block of exactly its size, so AddressSanitizer sees a read past its end.
// A failed check aborts, as under the fuzzer; at the end the count of inputs is printed.
//
//   fuzz_document_replay PACK... [--prefixes FILE]...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", path);
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void run_one(std::string_view input) {
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(input.size());
  std::memcpy(block.get(), input.data(), input.size());
  LLVMFuzzerTestOneInput(block.get(), input.size());
}

std::size_t run_pack(const char* path) {
  const std::string pack = read_file(path);
  std::size_t count = 0;
  for (std::size_t at = 0; at < pack.size(); ++count) {
    if (pack.size() - at < 4) {
      std::fprintf(stderr, "replay: %s ends inside a record length\n", path);
      std::exit(2);
    }
    const auto* length_bytes = reinterpret_cast<const unsigned char*>(pack.data() + at);
    const std::size_t length = length_bytes[0] | length_bytes[1] << 8 | length_bytes[2] << 16 |
                               static_cast<std::size_t>(length_bytes[3]) << 24;
    at += 4;
    if (pack.size() - at < length) {
      std::fprintf(stderr, "replay: %s ends inside a record\n", path);
      std::exit(2);
    }
    run_one(std::string_view(pack).substr(at, length));
    at += length;
  }
  return count;
}

std::size_t run_prefixes(const char* path) {
  const std::string text = read_file(path);
  for (std::size_t size = 0; size <= text.size(); ++size) {
    run_one(std::string_view(text).substr(0, size));
  }
  return text.size() + 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--prefixes" && i + 1 < argc) {
      count += run_prefixes(argv[++i]);
    } else {
      count += run_pack(argv[i]);
    }
  }
  std::printf("%s: %zu inputs, every check held\n", argv[0], count);
  return 0;
}

#pragma once
// The classification of a JSON text in blocks of 64 bytes, for the strict reader: for each block,
// one bit a byte (bit i is the block's byte i) in each of these masks:
//   quotes, backslashes       every `"` and every `\`
//   structurals               every `{` `}` `[` `]` `:` `,`
//   white_space, line_feeds   every space, tab, line feed and carriage return; every line feed
//   spaces                    every space (the white space that is no control byte)
//   escaped                   the byte after each backslash run of odd length (the escaped byte)
//   in_string                 the bytes from an opening quote (set) up to its closing quote (not
//                             set), the quotes paired after escaped ones are set aside
// The first five are of the bytes alone; the last two follow from the text before the block too,
// and a BlockCarry takes that from one block to the next: whether the block before ended inside
// a backslash run that escapes the next byte, and whether it ended inside a string. A backslash
// escapes wherever it stands: outside a string that is a grammar fault, for the reader to find.
//
// Every back end gives the same masks as a plain loop over the bytes (test/json/
// block_classifier_test.cpp). None reads outside the text: the text's last block, when shorter
// than 64 bytes, is copied into a block padded with spaces, and the bits past the text are clear
// in every mask.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace msgscan::block_classifier {

inline constexpr std::size_t block_size = 64;

struct BlockMasks {
  std::uint64_t quotes = 0;
  std::uint64_t backslashes = 0;
  std::uint64_t structurals = 0;
  std::uint64_t white_space = 0;
  std::uint64_t line_feeds = 0;
  std::uint64_t spaces = 0;
  std::uint64_t escaped = 0;
  std::uint64_t in_string = 0;
  bool operator==(const BlockMasks&) const = default;
};

struct BlockCarry {
  std::uint64_t escapes_next = 0;  // 1: the byte after the block before is escaped
  std::uint64_t in_string = 0;     // all ones: the block before ended inside a string
  bool operator==(const BlockCarry&) const = default;
};

// Classifies `count` whole blocks from `blocks` into out[0, count), carrying `carry` through.
using ClassifyBlocks = void (*)(const char* blocks, std::size_t count, BlockMasks* out,
                                BlockCarry& carry) noexcept;

struct Backend {
  const char* name;
  ClassifyBlocks classify;
};

struct BackendList {
  const Backend* begin;
  const Backend* end;
};

// This machine's back ends, the portable one first, the preferred one last.
BackendList available_backends() noexcept;
// The last of available_backends(), chosen once per process.
const Backend& preferred_backend() noexcept;

// The blocks of `text` from byte `at` (a multiple of block_size, below text.size()) on, at most
// `count` of them (count >= 1), classified into `out` by `backend`: how many it classified. The
// text's last block may be shorter than block_size.
std::size_t classify_text(const Backend& backend, std::string_view text, std::size_t at,
                          std::size_t count, BlockMasks* out, BlockCarry& carry) noexcept;

}  // namespace msgscan::block_classifier

#pragma once
// The numbers that a binding hands over for the messages of a catalogue scan, so that its caller
// builds the messages by slicing its own copy of the text (JavaScript's, in UTF-16 code units).
//
// Per message in text order: the count of leading path segments shared with the previous message,
// the count of segments added, keyStart, keyEnd, valueStart, valueEnd (UTF-16 units, each token
// with its quotes), line, col, flags (catalog_flag_*), descriptionStart, descriptionEnd (0
// without one); then per added segment: its kind (catalog_segment_*) and two numbers (a name's
// token range; an index and 0). The decoded texts of escaped names, values and descriptions go to
// the caller's sink in the order the stream names them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts.h"
#include "json/text_positions.h"
#include "util/growable_buffer.h"

namespace msgscan {

inline constexpr std::uint32_t catalog_header_stride = 11;
inline constexpr std::uint32_t catalog_flag_value_decoded = 1;
inline constexpr std::uint32_t catalog_flag_description = 2;
inline constexpr std::uint32_t catalog_flag_description_decoded = 4;
inline constexpr std::uint32_t catalog_segment_name = 0;
inline constexpr std::uint32_t catalog_segment_decoded_name = 1;
inline constexpr std::uint32_t catalog_segment_index = 2;

// Writes the stream of `scan`'s messages over `text` (UTF-8; `ascii` when it has no byte of 0x80
// or more) to `stream`. `decoded(std::string_view)` takes each decoded text and returns an empty
// optional to go on, or a failure of the binding's, which stops the stream and is returned;
// memory that cannot be had stops it with `out_of_memory`.
template <class Failure, class Decoded>
class MessageStream {
 public:
  MessageStream(std::string_view text, bool ascii, const CatalogScan& scan,
                GrowableBuffer<std::uint32_t>& stream, Decoded& decoded,
                Failure out_of_memory) noexcept
      : text_(text),
        scan_(scan),
        positions_(text, ascii),
        stream_(stream),
        decoded_(decoded),
        out_of_memory_(out_of_memory) {}

  std::optional<Failure> write() noexcept {
    // Enough when each message adds one segment; deeper paths grow it.
    if (!stream_.try_reserve(scan_.messages.size() * (catalog_header_stride + 3) + 1)) {
      return out_of_memory_;
    }
    std::uint32_t previous = no_token;
    for (const CatalogMessage& m : scan_.messages) {
      if (std::optional<Failure> failure = message(m, previous)) return failure;
      previous = m.path;
    }
    return std::nullopt;
  }

 private:
  std::optional<Failure> message(const CatalogMessage& message, std::uint32_t previous) noexcept {
    const StructureScan& structure = scan_.structure;
    const std::uint32_t shared = shared_depth(scan_, previous, message.path);
    const std::uint32_t depth = scan_.paths[message.path].depth;
    chain_.clear();
    for (std::uint32_t at = message.path; chain_.size() < depth - shared;
         at = scan_.paths[at].parent) {
      if (!chain_.try_push_back(at)) return out_of_memory_;
    }
    const std::size_t header = stream_.size();
    if (!stream_.try_resize(header + catalog_header_stride)) return out_of_memory_;
    stream_[header] = shared;
    stream_[header + 1] = depth - shared;
    // Positions are asked in text order: the added names, then the value.
    std::uint32_t flags = 0;
    std::uint32_t last_start = 0;
    std::uint32_t last_end = 0;
    for (std::size_t i = chain_.size(); i-- > 0;) {
      const PathNode& node = scan_.paths[chain_[i]];
      if (node.is_index) {
        const std::array<std::uint32_t, 3> segment{catalog_segment_index, node.segment, 0};
        if (!stream_.try_append(segment)) return out_of_memory_;
        continue;
      }
      const Token& name = structure.tokens[node.segment];
      last_start = positions_.at(name.begin).offset;
      last_end = positions_.at(name.end).offset;
      const std::array<std::uint32_t, 3> segment{
          name.escaped ? catalog_segment_decoded_name : catalog_segment_name, last_start, last_end};
      if (!stream_.try_append(segment)) return out_of_memory_;
      if (name.escaped) {
        if (std::optional<Failure> failure = decoded_(structure.string(text_, node.segment))) {
          return failure;
        }
      }
    }
    const Token& value = structure.tokens[message.value_token];
    const TextPosition open = positions_.at(value.begin);
    const std::uint32_t value_end = positions_.at(value.end).offset;
    if (message.key_token == message.value_token) {
      last_start = open.offset;
      last_end = value_end;
    } else if (chain_.empty() || scan_.paths[chain_[0]].segment != message.key_token) {
      // The key's name was shared with the previous message (never so in practice: each message
      // has a last segment of its own), so it is asked for on its own.
      last_start = positions_.at(structure.tokens[message.key_token].begin).offset;
      last_end = positions_.at(structure.tokens[message.key_token].end).offset;
    }
    if (value.escaped) {
      flags |= catalog_flag_value_decoded;
      if (std::optional<Failure> failure = decoded_(structure.string(text_, message.value_token))) {
        return failure;
      }
    }
    std::uint32_t description_start = 0;
    std::uint32_t description_end = 0;
    if (message.description_token != no_token) {
      const Token& description = structure.tokens[message.description_token];
      flags |= catalog_flag_description;
      description_start = positions_.at(description.begin).offset;
      description_end = positions_.at(description.end).offset;
      if (description.escaped) {
        flags |= catalog_flag_description_decoded;
        if (std::optional<Failure> failure =
                decoded_(structure.string(text_, message.description_token))) {
          return failure;
        }
      }
    }
    std::uint32_t* const numbers = stream_.data() + header;
    numbers[2] = last_start;
    numbers[3] = last_end;
    numbers[4] = open.offset;
    numbers[5] = value_end;
    numbers[6] = open.line;
    numbers[7] = open.col;
    numbers[8] = flags;
    numbers[9] = description_start;
    numbers[10] = description_end;
    return std::nullopt;
  }

  std::string_view text_;
  const CatalogScan& scan_;
  TextPositions positions_;
  GrowableBuffer<std::uint32_t>& stream_;
  Decoded& decoded_;
  Failure out_of_memory_;
  GrowableBuffer<std::uint32_t> chain_;  // added segments, last first
};

}  // namespace msgscan

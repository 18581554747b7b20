#pragma once
// The numbers that a binding hands over for the messages of a catalogue scan, so that its caller
// builds the messages by slicing its own copy of the text (JavaScript's, in UTF-16 code units).
//
// Two sections of a catalogue record (record/record_schema.h, the kind `catalog`): one `messages`
// row per message in text order (the count of leading path segments shared with the previous
// message, the count added, keyStart, keyEnd, valueStart, valueEnd in UTF-16 units, each token
// with its quotes, line, col, flags, descriptionStart, descriptionEnd, 0 without one), and one
// `segments` row per added segment, message after message (its kind and two numbers: a name's
// token range; an index and 0). The decoded texts of escaped names, values and descriptions go to
// the caller's sink in the order the rows name them. Every index, flag and kind is the table's.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts.h"
#include "json/text_positions.h"
#include "record/record_schema.h"
#include "record/text_run.h"
#include "util/growable_buffer.h"
#include "util/utf16_offsets.h"
#include "util/utf8_to_utf16.h"

namespace msgscan {

namespace message_row {
inline constexpr std::uint32_t stride = record::stride_of("catalog", "messages");
inline constexpr std::uint32_t shared = record::field_index("catalog", "messages", "shared");
inline constexpr std::uint32_t added = record::field_index("catalog", "messages", "added");
inline constexpr std::uint32_t key_start = record::field_index("catalog", "messages", "keyStart");
inline constexpr std::uint32_t key_end = record::field_index("catalog", "messages", "keyEnd");
inline constexpr std::uint32_t value_start =
    record::field_index("catalog", "messages", "valueStart");
inline constexpr std::uint32_t value_end = record::field_index("catalog", "messages", "valueEnd");
inline constexpr std::uint32_t line = record::field_index("catalog", "messages", "line");
inline constexpr std::uint32_t col = record::field_index("catalog", "messages", "col");
inline constexpr std::uint32_t flags = record::field_index("catalog", "messages", "flags");
inline constexpr std::uint32_t description_start =
    record::field_index("catalog", "messages", "descriptionStart");
inline constexpr std::uint32_t description_end =
    record::field_index("catalog", "messages", "descriptionEnd");
}  // namespace message_row

inline constexpr std::uint32_t catalog_flag_value_decoded = record::message_flag("valueDecoded");
inline constexpr std::uint32_t catalog_flag_description = record::message_flag("description");
inline constexpr std::uint32_t catalog_flag_description_decoded =
    record::message_flag("descriptionDecoded");
inline constexpr std::uint32_t catalog_flag_key_made = record::message_flag("keyMade");

// Keys made natively stay within a bound of the text: a key longer than this, or one past twice
// the text's bytes in all, is left to its segments (JavaScript joins them, sharing a long prefix
// rather than copying it for every message under it).
inline constexpr std::size_t longest_made_key = 1024;
inline constexpr std::uint32_t catalog_segment_name = record::segment_kind("name");
inline constexpr std::uint32_t catalog_segment_decoded_name = record::segment_kind("decodedName");
inline constexpr std::uint32_t catalog_segment_index = record::segment_kind("index");

// A segment row in the table's field order.
constexpr std::array<std::uint32_t, 3> segment_row(std::uint32_t kind, std::uint32_t start,
                                                   std::uint32_t end) noexcept {
  static_assert(record::stride_of("catalog", "segments") == 3);
  std::array<std::uint32_t, 3> row{};
  row[record::field_index("catalog", "segments", "kind")] = kind;
  row[record::field_index("catalog", "segments", "start")] = start;
  row[record::field_index("catalog", "segments", "end")] = end;
  return row;
}

// Writes the rows of `scan`'s messages over `text` (UTF-8; `ascii` when it has no byte of 0x80
// or more) to `messages` and `segments`, and, when `keys` is given, the key of each message of
// more than one segment (its segments joined by `separator`) to `keys`, in order, within the
// bounds of longest_made_key, its flags saying keyMade: a key made once, natively, is one flat
// string for JavaScript to slice. `decoded(std::string_view)` takes
// each decoded text and returns an empty optional to go on, or a failure of the binding's, which
// stops the stream and is returned; memory that cannot be had stops it with `out_of_memory`.
template <class Failure, class Decoded>
class MessageStream {
 public:
  MessageStream(std::string_view text, bool ascii, const CatalogScan& scan,
                GrowableBuffer<std::uint32_t>& messages, GrowableBuffer<std::uint32_t>& segments,
                Decoded& decoded, Failure out_of_memory, record::TextRun* keys = nullptr,
                std::string_view separator = {}) noexcept
      : text_(text),
        scan_(scan),
        positions_(text, ascii),
        stream_(messages),
        segments_(segments),
        decoded_(decoded),
        out_of_memory_(out_of_memory),
        keys_(keys),
        separator_(separator),
        separator_units_(utf16_length(separator.data(), separator.data() + separator.size())),
        separator_ascii_(is_ascii(separator)) {}

  std::optional<Failure> write() noexcept {
    // Room enough at once for what nested catalogues take (two segments a message, keys of
    // some 60 bytes), so that no block is grown by a copy that doubles it: pages of the room
    // that are never touched cost nothing. Deeper paths and longer keys grow them.
    const std::size_t messages = scan_.messages.size();
    stream_.clear();
    segments_.clear();
    if (!stream_.try_reserve(messages * message_row::stride) ||
        !segments_.try_reserve(messages * 3 * 2)) {
      return out_of_memory_;
    }
    if (keys_ != nullptr && (!keys_->bytes.try_reserve(std::min<std::uint64_t>(
                                 2 * std::uint64_t{text_.size()}, messages * 64 + 64)) ||
                             !keys_->ends.try_reserve(messages))) {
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
    const std::uint32_t depth = scan_.paths[message.path].depth;
    // A top-level member (every message of a flat catalogue) shares nothing with the one before.
    const std::uint32_t shared = depth == 1 ? 0 : shared_depth(scan_, previous, message.path);
    chain_.clear();
    for (std::uint32_t at = message.path; chain_.size() < depth - shared;
         at = scan_.paths[at].parent) {
      if (!chain_.try_push_back(at)) return out_of_memory_;
    }
    const std::size_t header = stream_.size();
    if (!stream_.try_resize(header + message_row::stride)) return out_of_memory_;
    // Positions are asked in text order: the added names, then the value.
    std::uint32_t flags = 0;
    std::uint32_t last_start = 0;
    std::uint32_t last_end = 0;
    for (std::size_t i = chain_.size(); i-- > 0;) {
      const PathNode& node = scan_.paths[chain_[i]];
      if (node.is_index) {
        if (!segments_.try_append(segment_row(catalog_segment_index, node.segment, 0))) {
          return out_of_memory_;
        }
        continue;
      }
      const Token& name = structure.tokens[node.segment];
      last_start = positions_.at(name.begin).offset;
      last_end = positions_.at(name.end).offset;
      // A name without escapes has the UTF-16 length of its token, less its quotes.
      if (i < name_units_.size()) name_units_[i] = last_end - last_start - 2;
      if (!segments_.try_append(
              segment_row(name.escaped ? catalog_segment_decoded_name : catalog_segment_name,
                          last_start, last_end))) {
        return out_of_memory_;
      }
      if (name.escaped) {
        if (std::optional<Failure> failure = decoded_(structure.string(text_, node.segment))) {
          return failure;
        }
      }
    }
    if (keys_ != nullptr && depth > 1) {
      const std::optional<bool> made = add_key(shared);
      if (!made) return out_of_memory_;
      if (*made) flags |= catalog_flag_key_made;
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
    std::uint32_t* const row = stream_.data() + header;
    row[message_row::shared] = shared;
    row[message_row::added] = depth - shared;
    row[message_row::key_start] = last_start;
    row[message_row::key_end] = last_end;
    row[message_row::value_start] = open.offset;
    row[message_row::value_end] = value_end;
    row[message_row::line] = open.line;
    row[message_row::col] = open.col;
    row[message_row::flags] = flags;
    row[message_row::description_start] = description_start;
    row[message_row::description_end] = description_end;
    return std::nullopt;
  }

  // The key of the message whose added segments chain_ holds: the previous message's first
  // `shared` segments (where its key of that many ended, key_ends_), then the added ones. A
  // message of one segment leaves nothing to share: the next shares none of it.
  // Whether it was made; nullopt when memory ran out.
  std::optional<bool> add_key(std::uint32_t shared) noexcept {
    // Its UTF-16 length and whether it is ASCII, kept per depth as its bytes are: no key is
    // measured again as a whole.
    std::size_t units = 0;
    bool ascii = true;
    if (shared > 0) {
      key_.truncate(key_ends_[shared - 1].bytes);
      units = key_ends_[shared - 1].units;
      ascii = key_ends_[shared - 1].ascii;
    } else {
      key_.truncate(0);
    }
    std::uint32_t d = shared;
    for (std::size_t i = chain_.size(); i-- > 0; ++d) {
      const PathNode& node = scan_.paths[chain_[i]];
      if (d > 0) {
        if (!key_.try_append({separator_.data(), separator_.size()})) return std::nullopt;
        units += separator_units_;
        ascii = ascii && separator_ascii_;
      }
      std::string_view segment;
      std::array<char, 10> digits;
      std::size_t segment_units = 0;
      if (node.is_index) {
        const char* const end = std::to_chars(digits.begin(), digits.end(), node.segment).ptr;
        segment = {digits.data(), static_cast<std::size_t>(end - digits.data())};
        segment_units = segment.size();
      } else {
        segment = scan_.structure.string(text_, node.segment);
        if (!scan_.structure.tokens[node.segment].escaped && i < name_units_.size()) {
          segment_units = name_units_[i];
        } else {
          segment_units = utf16_length(segment.data(), segment.data() + segment.size());
        }
      }
      if (!key_.try_append({segment.data(), segment.size()})) return std::nullopt;
      // UTF-8 of as many bytes as UTF-16 units is ASCII.
      units += segment_units;
      ascii = ascii && segment_units == segment.size();
      key_ends_[d] = {key_.size(), units, ascii};
    }
    if (key_.size() > longest_made_key ||
        keys_->bytes.size() + key_.size() > 2 * static_cast<std::uint64_t>(text_.size())) {
      return false;
    }
    if (!keys_->add_measured({key_.data(), key_.size()}, units, ascii)) return std::nullopt;
    return true;
  }

  std::string_view text_;
  const CatalogScan& scan_;
  TextPositions positions_;
  GrowableBuffer<std::uint32_t>& stream_;  // the messages' rows
  GrowableBuffer<std::uint32_t>& segments_;
  Decoded& decoded_;
  Failure out_of_memory_;
  GrowableBuffer<std::uint32_t> chain_;  // added segments, last first
  record::TextRun* keys_;
  std::string_view separator_;
  GrowableBuffer<char> key_;
  // The UTF-16 length of each added name without escapes, by its place in chain_.
  std::array<std::uint32_t, max_path_depth + 1> name_units_{};
  std::size_t separator_units_;
  bool separator_ascii_;
  struct KeyEnd {
    std::size_t bytes = 0;
    std::size_t units = 0;
    bool ascii = true;
  };
  std::array<KeyEnd, max_path_depth + 1> key_ends_{};
};

}  // namespace msgscan

#include "json/tape_record.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "json/reader.h"
#include "json/text_positions.h"
#include "problems/problem.h"

namespace msgscan {
namespace {

inline constexpr std::uint32_t stride = tape_stride;
using namespace tape_field;
static_assert(tape_token_kinds[static_cast<std::size_t>(TokenKind::scalar)] == "scalar");

// The byte offset of UTF-16 offset `units` in `text` (past its end: the end).
std::size_t byte_offset(std::string_view text, std::uint32_t units) noexcept {
  std::size_t at = 0;
  for (std::uint64_t counted = 0; at < text.size() && counted < units; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte & 0xC0) != 0x80) counted += byte >= 0xF0 ? 2 : 1;
  }
  // Past a character's continuation bytes, when the offset fell inside a surrogate pair.
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

bool is_ascii(std::string_view text) noexcept {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Every token's fields, their offsets and positions asked for in text order: a container's end
// when the first token past it begins (inner ends come first), a string's or scalar's right away.
void write_tokens(const StructureScan& scan, TextPositions& positions,
                  std::span<std::uint32_t> words, GrowableBuffer<std::uint32_t>& open) noexcept {
  const std::size_t count = scan.tokens.size();
  const auto close_before = [&](std::uint32_t byte) {
    while (open.size() != 0) {
      const std::uint32_t index = open.back();
      if (scan.tokens[index].end > byte) break;
      words[index * stride + end] = positions.at(scan.tokens[index].end).offset;
      open.pop_back();
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    const Token& token = scan.tokens[i];
    close_before(token.begin);
    std::uint32_t* fields = &words[i * stride];
    const TextPosition at = positions.at(token.begin);
    fields[kind] = static_cast<std::uint32_t>(token.kind);
    fields[flags] = (token.escaped ? 1U : 0U) | (token.lone_surrogate ? 2U : 0U);
    fields[begin] = at.offset;
    fields[next] = scan.next(static_cast<std::uint32_t>(i));
    fields[line] = at.line;
    fields[col] = at.col;
    if (token.kind == TokenKind::object || token.kind == TokenKind::array) {
      // The stack never outgrows the tape, whose room the caller reserved.
      (void)open.try_push_back(static_cast<std::uint32_t>(i));
    } else {
      fields[end] = positions.at(token.end).offset;
    }
  }
  close_before(UINT32_MAX);
}

// Whether an object of the tape gives one decoded member name twice, and whether a member name
// holds `separator` (when it is not empty). One open-addressing table of name hashes serves every
// object: a slot counts as filled only when stamped with the object's token index, so no object
// clears it. Nullopt when memory for the table ran out.
struct NameSummary {
  bool repeated = false;
  bool separated = false;
};

std::uint32_t name_hash(std::string_view name) noexcept {
  std::uint32_t hash = 2166136261U;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
  return hash;
}

std::optional<NameSummary> summarize_names(const StructureScan& scan, std::string_view text,
                                           std::string_view separator) noexcept {
  NameSummary summary;
  struct Slot {
    std::uint32_t object = UINT32_MAX;  // the object whose name fills the slot
    std::uint32_t name = 0;             // the name's token
  };
  GrowableBuffer<Slot> table;
  for (std::uint32_t i = 0; i < scan.tokens.size(); ++i) {
    const Token& object = scan.tokens[i];
    if (object.kind != TokenKind::object || object.link == i + 1) continue;
    // Room for twice its names, counted by hopping over their values.
    std::size_t names = 0;
    for (std::uint32_t j = i + 1; j < object.link; j = scan.next(j + 1)) {
      ++names;
      if (j + 1 >= object.link) break;
    }
    std::size_t size = 16;
    while (size < 2 * names) size *= 2;
    if (table.size() < size) {
      if (!table.try_resize(size)) return std::nullopt;
      for (Slot& slot : std::span(table.data(), table.size())) slot = Slot{};
    }
    const std::size_t mask = size - 1;
    for (std::uint32_t j = i + 1; j < object.link; j = scan.next(j + 1)) {
      if (scan.tokens[j].kind != TokenKind::string) break;
      const std::string_view name = scan.string(text, j);
      if (!separator.empty() && name.find(separator) != std::string_view::npos) {
        summary.separated = true;
      }
      for (std::size_t at = name_hash(name) & mask;; at = (at + 1) & mask) {
        Slot& slot = table[at];
        if (slot.object != i) {
          slot = {i, j};
          break;
        }
        if (scan.string(text, slot.name) == name) {
          summary.repeated = true;
          break;
        }
      }
      if (j + 1 >= object.link) break;  // a name whose value the tape does not hold
    }
  }
  return summary;
}

}  // namespace

std::optional<TapeRows> read_tape(std::string_view text, std::uint32_t stop_units,
                                  std::optional<bool> ascii, std::string_view separator) noexcept {
  const std::size_t stop = stop_units == read_whole ? text.size() : byte_offset(text, stop_units);
  std::optional<StructureScan> scan = scan_structure(text, stop);
  if (!scan) return std::nullopt;
  const std::size_t count = scan->tokens.size();

  TapeRows rows;
  GrowableBuffer<std::uint32_t> open;
  if (!rows.tokens.try_resize(count * stride) || !open.try_reserve(count)) return std::nullopt;
  TextPositions positions(text, ascii.has_value() ? *ascii : is_ascii(text));
  write_tokens(*scan, positions, {rows.tokens.data(), count * stride}, open);

  if (scan->fault) {
    const SyntaxFault& f = *scan->fault;
    const TextPosition at = positions.at(f.offset);
    rows.fault = TapeFault{static_cast<std::uint32_t>(f.reason),
                           at.offset,
                           at.line,
                           at.col,
                           static_cast<std::uint32_t>(f.expected),
                           static_cast<std::uint32_t>(f.found),
                           f.in_string,
                           !f.open                        ? 0U
                           : *f.open == TokenKind::object ? 1U
                                                          : 2U};
  }

  const std::optional<NameSummary> summary = summarize_names(*scan, text, separator);
  if (!summary) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i) rows.arrays += scan->tokens[i].kind == TokenKind::array;
  rows.repeated_name = summary->repeated;
  rows.separated_name = summary->separated;
  return rows;
}

}  // namespace msgscan

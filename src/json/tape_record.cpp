#include "json/tape_record.h"

#include <array>
#include <cstddef>
#include <span>

#include "json/reader.h"
#include "json/text_positions.h"
#include "problems/problem.h"

namespace msgscan {
namespace {

inline constexpr std::array<std::string_view, 7> token_fields{"kind", "flags", "begin", "end",
                                                              "next", "line",  "col"};
inline constexpr std::array<std::string_view, 9> fault_fields{
    "present", "reason", "offset", "line", "col", "expected", "found", "inString", "open"};
inline constexpr std::array<std::string_view, 4> kind_names{"object", "array", "string", "scalar"};
inline constexpr std::array<std::string_view, 3> open_names{"none", "object", "array"};
inline constexpr std::uint32_t header_size = 7;
inline constexpr std::uint32_t stride = token_fields.size();

// The place of each token field in token_fields.
enum TokenField : std::uint32_t { kind, flags, begin, end, next, line, col };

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

class Writer {
 public:
  explicit Writer(GrowableBuffer<std::uint32_t>& out) noexcept : out_(out) {}
  bool ok() const noexcept { return ok_; }
  void put(std::uint32_t word) noexcept { ok_ = ok_ && out_.try_push_back(word); }
  void name(std::string_view text) noexcept {
    put(static_cast<std::uint32_t>(text.size()));
    for (const char c : text) put(static_cast<unsigned char>(c));
  }
  template <std::size_t N>
  void list(std::string_view list_name, const std::array<std::string_view, N>& names) noexcept {
    name(list_name);
    put(static_cast<std::uint32_t>(N));
    for (const std::string_view n : names) name(n);
  }

 private:
  GrowableBuffer<std::uint32_t>& out_;
  bool ok_ = true;
};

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

}  // namespace

std::optional<GrowableBuffer<std::uint32_t>> tape_record(std::string_view text,
                                                         std::uint32_t stop_units) noexcept {
  const std::size_t stop = stop_units == read_whole ? text.size() : byte_offset(text, stop_units);
  std::optional<StructureScan> scan = scan_structure(text, stop);
  if (!scan) return std::nullopt;
  const std::size_t count = scan->tokens.size();
  const std::size_t tokens_at = header_size;
  const std::size_t fault_at = tokens_at + count * stride;
  const std::size_t names_at = fault_at + fault_fields.size();

  GrowableBuffer<std::uint32_t> out;
  GrowableBuffer<std::uint32_t> open;
  if (!out.try_resize(names_at) || !open.try_reserve(count)) return std::nullopt;
  const std::array<std::uint32_t, header_size> header{tape_record_version,
                                                      header_size,
                                                      static_cast<std::uint32_t>(count),
                                                      stride,
                                                      static_cast<std::uint32_t>(tokens_at),
                                                      static_cast<std::uint32_t>(fault_at),
                                                      static_cast<std::uint32_t>(names_at)};
  std::copy(header.begin(), header.end(), out.data());

  TextPositions positions(text, is_ascii(text));
  write_tokens(*scan, positions, {out.data() + tokens_at, count * stride}, open);

  std::uint32_t* fault = out.data() + fault_at;
  std::fill(fault, fault + fault_fields.size(), 0U);
  if (scan->fault) {
    const SyntaxFault& f = *scan->fault;
    const TextPosition at = positions.at(f.offset);
    const std::array<std::uint32_t, fault_fields.size()> fields{
        1,
        static_cast<std::uint32_t>(f.reason),
        at.offset,
        at.line,
        at.col,
        static_cast<std::uint32_t>(f.expected),
        static_cast<std::uint32_t>(f.found),
        f.in_string ? 1U : 0U,
        !f.open                        ? 0U
        : *f.open == TokenKind::object ? 1U
                                       : 2U};
    std::copy(fields.begin(), fields.end(), fault);
  }

  Writer names(out);
  names.put(7);
  names.list("token", token_fields);
  names.list("fault", fault_fields);
  names.list("kind", kind_names);
  names.list("expected", expected_names);
  names.list("found", found_names);
  names.list("reason", problem_names);
  names.list("open", open_names);
  if (!names.ok()) return std::nullopt;
  return out;
}

}  // namespace msgscan

#include "json/reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "json/lone_surrogates.h"
#include "parser/control_bytes.h"
#include "parser/escape_decoding.h"
#include "parser/json_escape.h"
#include "util/byte_search.h"

namespace msgscan {
namespace {

// Out of the escape loop's way: lone surrogates are rare.
[[gnu::noinline, gnu::cold]] bool is_lone_surrogate(const char* backslash,
                                                    const char* end) noexcept {
  return json_lone_surrogate(backslash, end).has_value();
}

class Scanner {
 public:
  Scanner(std::string_view text, std::size_t stop, StructureScan& out) noexcept
      : text_(text.substr(0, stop)),
        base_(text.data()),
        end_(text.data() + text_.size()),
        text_end_(text.data() + text.size()),
        out_(out) {}

  void run() noexcept;
  bool out_of_memory() const noexcept { return out_of_memory_; }

 private:
  std::uint32_t offset(const char* at) const noexcept {
    return static_cast<std::uint32_t>(at - base_);
  }

  // Past the white space at p, counting its tabs, line feeds and carriage returns.
  const char* skip_space(const char* p) noexcept {
    for (; p != end_; ++p) {
      const char c = *p;
      if (c == ' ') continue;
      if (c != '\n' && c != '\r' && c != '\t') break;
      ++controls_;
    }
    return p;
  }

  // Out of the loop's way: a text has one fault at most.
  [[gnu::noinline, gnu::cold]] void fail(const char* at, Problem reason,
                                         Expected expected = Expected::object) noexcept;
  // The reading ran out of text: the text's end, or the place the caller stopped it at.
  void cut(Expected expected) noexcept {
    fail(end_, end_ == text_end_ ? Problem::unexpected_end : Problem::skipped_text, expected);
  }
  Found found_at(const char* at) const noexcept;

  // Each push is a compare while the block has room; false when it had none and got none.
  bool push(const Token& token) noexcept {
    if (out_.tokens.try_push_back(token)) [[likely]]
      return true;
    out_of_memory_ = true;
    return false;
  }
  bool open(TokenKind kind, const char* at) noexcept {
    if (!stack_.try_push_back(static_cast<std::uint32_t>(out_.tokens.size()))) {
      out_of_memory_ = true;
      return false;
    }
    return push({offset(at), 0, 0, kind, false});
  }
  void close(const char* bracket) noexcept {
    Token& token = out_.tokens[stack_.back()];
    token.end = offset(bracket) + 1;
    token.link = static_cast<std::uint32_t>(out_.tokens.size());
    stack_.pop_back();
  }
  bool decode(Token& token, std::string_view raw) noexcept;
  bool decode_lone_surrogates(std::string_view raw) noexcept;

  int escape_length(const char* backslash, bool& lone) const noexcept;
  bool string(const char*& p) noexcept;
  bool number(const char*& p) noexcept;
  bool literal(const char*& p) noexcept;
  void end_reading() noexcept;

  std::string_view text_;  // up to where the reading stops
  const char* base_;
  const char* end_;
  const char* text_end_;                       // the whole text's end, for what stands at a fault
  Expected value_expected_ = Expected::value;  // what a value that fails was expected as
  StructureScan& out_;
  GrowableBuffer<std::uint32_t> stack_;  // open containers' tokens
  std::uint64_t controls_ = 0;           // tabs, line feeds, carriage returns between tokens
  const char* partial_ = nullptr;        // the opening quote of a string the reading ended in
  bool out_of_memory_ = false;
};

// The bytes of the escape at `backslash`, which has a byte after it; 0 when JSON has no such
// escape: the one reading of an escape that the flat scan's strict reading and the decoding use
// too, and JSON's lone surrogates (`lone` then set), which those two do not take.
int Scanner::escape_length(const char* backslash, bool& lone) const noexcept {
  const JsonEscape escape = read_json_escape(backslash, end_);
  if (escape.json) [[likely]]
    return static_cast<int>(escape.next - backslash);
  lone = is_lone_surrogate(backslash, end_);
  return lone ? 6 : 0;
}

// The string whose opening quote is at p: a token, and p past its closing quote.
bool Scanner::string(const char*& p) noexcept {
  // Straight to the vector search: looking at the first bytes one by one first, as the flat
  // scan does for its short hops, measured slower here (names and values run on for a while).
  const char* q = find_first_of_far(p + 1, end_, '"', '\\');
  bool escaped = false;
  bool lone_surrogate = false;
  for (;;) {
    if (q == nullptr) {
      partial_ = p;
      cut(Expected::object);
      return false;
    }
    if (*q == '"') break;
    escaped = true;
    if (q + 1 == end_) {
      partial_ = p;
      cut(Expected::object);
      return false;
    }
    bool lone = false;
    const int length = escape_length(q, lone);
    if (length == 0) {
      partial_ = p;
      fail(q, Problem::bad_escape);
      return false;
    }
    if (lone) [[unlikely]] {
      if (!out_.lone_surrogates.try_push_back(offset(q))) {
        out_of_memory_ = true;
        return false;
      }
      lone_surrogate = true;
    }
    q += length;
    if (q == end_) {
      q = nullptr;
    } else if (*q != '"' && *q != '\\') {
      q = find_first_of_far(q, end_, '"', '\\');
    }
  }
  Token token{offset(p), offset(q) + 1, 0, TokenKind::string, escaped, lone_surrogate};
  if (escaped && !decode(token, {p + 1, static_cast<std::size_t>(q - p - 1)})) return false;
  if (!push(token)) return false;
  p = q + 1;
  return true;
}

// The string `raw` (between its quotes), decoded onto the others, and `token` linked to it.
bool Scanner::decode(Token& token, std::string_view raw) noexcept {
  if (token.lone_surrogate) [[unlikely]] {
    const DecodedText placed{static_cast<std::uint32_t>(out_.decoded_bytes.size()), 0};
    if (!decode_lone_surrogates(raw) || !out_.decoded.try_push_back(placed)) {
      out_of_memory_ = true;
      return false;
    }
    DecodedText& text = out_.decoded.back();
    text.size = static_cast<std::uint32_t>(out_.decoded_bytes.size() - text.begin);
    token.link = static_cast<std::uint32_t>(out_.decoded.size() - 1);
    return true;
  }
  Result<SharedText, DecodeFailure> decoded = try_decode_escapes(raw);
  // Every escape was checked before, and the decoder reads those as JSON does: only memory
  // fails it, in practice.
  const bool no_memory = !decoded.ok() && decoded.error() == DecodeFailure::out_of_memory;
  const std::string_view bytes = decoded.ok() ? decoded.value().view() : std::string_view();
  const DecodedText placed{static_cast<std::uint32_t>(out_.decoded_bytes.size()),
                           static_cast<std::uint32_t>(bytes.size())};
  if (no_memory || !out_.decoded_bytes.try_append(bytes) || !out_.decoded.try_push_back(placed)) {
    out_of_memory_ = true;
    return false;
  }
  token.link = static_cast<std::uint32_t>(out_.decoded.size() - 1);
  return true;
}

// The decoding of a string that holds a lone surrogate escape, which the shared decoder does not
// take: every escape here is JSON's (the reading checked them), a lone surrogate's unit written
// in its generalized form, onto the decoded bytes. False when memory ran out.
bool Scanner::decode_lone_surrogates(std::string_view raw) noexcept {
  GrowableBuffer<char>& out = out_.decoded_bytes;
  const char* at = raw.data();
  const char* const end = at + raw.size();
  while (at != end) {
    const auto* backslash =
        static_cast<const char*>(std::memchr(at, '\\', static_cast<std::size_t>(end - at)));
    const char* const run_end = backslash == nullptr ? end : backslash;
    if (!out.try_append({at, static_cast<std::size_t>(run_end - at)})) return false;
    if (backslash == nullptr) break;
    const JsonEscape escape = read_json_escape(backslash, end);
    std::uint32_t code_point = escape.code_point;
    at = escape.next;
    if (!escape.json) {
      code_point = *json_lone_surrogate(backslash, end);
      at = backslash + 6;
    }
    std::array<char, 4> bytes{};
    std::size_t size = 0;
    const auto put = [&](std::uint32_t b) { bytes[size++] = static_cast<char>(b); };
    if (code_point < 0x80) {
      put(code_point);
    } else if (code_point < 0x800) {
      put(0xC0 | (code_point >> 6));
      put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
      put(0xE0 | (code_point >> 12));
      put(0x80 | ((code_point >> 6) & 0x3F));
      put(0x80 | (code_point & 0x3F));
    } else {
      put(0xF0 | (code_point >> 18));
      put(0x80 | ((code_point >> 12) & 0x3F));
      put(0x80 | ((code_point >> 6) & 0x3F));
      put(0x80 | (code_point & 0x3F));
    }
    if (!out.try_append({bytes.data(), size})) return false;
  }
  return true;
}

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool Scanner::number(const char*& p) noexcept {
  const char* q = p;
  const auto malformed = [&] {
    if (q == end_) {
      cut(value_expected_);
    } else {
      fail(p, Problem::skipped_text, value_expected_);
    }
    return false;
  };
  if (*q == '-') ++q;
  if (q == end_ || !is_digit(*q)) return malformed();
  if (*q++ != '0') {
    while (q != end_ && is_digit(*q)) ++q;
  }
  if (q != end_ && *q == '.') {
    ++q;
    if (q == end_ || !is_digit(*q)) return malformed();
    while (q != end_ && is_digit(*q)) ++q;
  }
  if (q != end_ && (*q == 'e' || *q == 'E')) {
    ++q;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    if (q == end_ || !is_digit(*q)) return malformed();
    while (q != end_ && is_digit(*q)) ++q;
  }
  if (!push({offset(p), offset(q), 0, TokenKind::scalar, false})) return false;
  p = q;
  return true;
}

bool Scanner::literal(const char*& p) noexcept {
  const std::string_view word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
  const auto left = static_cast<std::size_t>(end_ - p);
  if (left < word.size()) {
    if (word.starts_with(std::string_view(p, left))) {
      cut(value_expected_);
    } else {
      fail(p, Problem::skipped_text, value_expected_);
    }
    return false;
  }
  if (std::memcmp(p, word.data(), word.size()) != 0) {
    fail(p, Problem::skipped_text, value_expected_);
    return false;
  }
  if (!push({offset(p), offset(p + word.size()), 0, TokenKind::scalar, false})) return false;
  p += word.size();
  return true;
}

void Scanner::run() noexcept {
  const char* p = base_;
  if (text_.starts_with("\xEF\xBB\xBF")) p += 3;
  p = skip_space(p);
  if (p == end_ || *p != '{') {
    fail(p, Problem::not_an_object);
    return end_reading();
  }
  // Enough for most catalogues up front; the tape grows only for texts of short tokens.
  if (!out_.tokens.try_reserve(text_.size() / 32 + 4) || !open(TokenKind::object, p++)) {
    out_of_memory_ = true;
    return;
  }
  const char* comma = nullptr;
  // What the grammar expects where the reading faults, for the goto of a fault.
  Expected expected = Expected::object;

object_first:
  p = skip_space(p);
  expected = Expected::name_or_end;
  if (p == end_) goto cut;
  if (*p == '}') {
    close(p++);
    goto after_value;
  }
  if (*p != '"') goto skipped;
  goto member;

object_next:
  p = skip_space(p);
  expected = Expected::name;
  if (p == end_) goto cut;
  if (*p != '"') {
    if (*p == '}') {
      p = comma;  // a trailing comma
      expected = Expected::comma_or_end;
    }
    goto skipped;
  }

member:
  if (!string(p)) {
    if (partial_ != nullptr) out_.unfinished_name = offset(partial_);
    return end_reading();
  }
  p = skip_space(p);
  expected = Expected::colon;
  if (p == end_) goto cut;
  if (*p != ':') goto skipped;
  ++p;
  value_expected_ = Expected::value;

value:
  p = skip_space(p);
  expected = value_expected_;
  if (p == end_) goto cut;
  switch (*p) {
    case '"':
      if (!string(p)) return end_reading();
      goto after_value;
    case '{':
      if (!open(TokenKind::object, p++)) return;
      goto object_first;
    case '[':
      if (!open(TokenKind::array, p++)) return;
      p = skip_space(p);
      value_expected_ = Expected::value_or_end;
      if (p == end_) {
        expected = value_expected_;
        goto cut;
      }
      if (*p == ']') {
        close(p++);
        goto after_value;
      }
      goto value;
    case 't':
    case 'f':
    case 'n':
      if (!literal(p)) return end_reading();
      goto after_value;
    default:
      if (*p != '-' && !is_digit(*p)) goto skipped;
      if (!number(p)) return end_reading();
      goto after_value;
  }

after_value:
  if (stack_.empty()) {
    p = skip_space(p);
    expected = Expected::nothing;
    if (p != end_) goto skipped;
    // Stopped early after the whole value: the place is still reported, with what it expects.
    if (end_ != text_end_) goto cut;
    return end_reading();
  }
  p = skip_space(p);
  expected = Expected::comma_or_end;
  if (p == end_) goto cut;
  {
    const bool in_object = out_.tokens[stack_.back()].kind == TokenKind::object;
    if (*p == ',') {
      comma = p++;
      if (in_object) goto object_next;
      p = skip_space(p);
      value_expected_ = Expected::element;
      expected = value_expected_;
      if (p == end_) goto cut;
      if (*p == ']') {
        p = comma;  // a trailing comma
        expected = Expected::comma_or_end;
        goto skipped;
      }
      goto value;
    }
    if (*p == (in_object ? '}' : ']')) {
      close(p++);
      goto after_value;
    }
  }

skipped:
  fail(p, Problem::skipped_text, expected);
  return end_reading();

cut:
  cut(expected);
  return end_reading();
}

Found Scanner::found_at(const char* at) const noexcept {
  if (at == text_end_) return Found::end;
  const char c = *at;
  const char next = at + 1 != text_end_ ? at[1] : '\0';
  if (c == '/' && (next == '/' || next == '*')) return Found::comment;
  switch (c) {
    case '\'':
      return Found::single_quote;
    case ',':
      return Found::comma;
    case '}':
      return Found::close_object;
    case ']':
      return Found::close_array;
    case '"':
      return Found::string;
    case '{':
      return Found::open_object;
    case '[':
      return Found::open_array;
    default:
      break;
  }
  if (c == '-' || c == '+' || c == '.' || is_digit(c)) return Found::number;
  const char lower = static_cast<char>(c | 0x20);
  if ((lower >= 'a' && lower <= 'z') || c == '_' || c == '$') return Found::word;
  return Found::other;
}

void Scanner::fail(const char* at, Problem reason, Expected expected) noexcept {
  SyntaxFault fault;
  fault.offset = static_cast<std::size_t>(at - base_);
  fault.reason = reason;
  fault.expected = expected;
  fault.in_string = partial_ != nullptr && at == end_;
  if (!stack_.empty()) fault.open = out_.tokens[stack_.back()].kind;
  fault.found = found_at(at);
  if (expected == Expected::comma_or_end) {
    // A number's digit right after a whole `0` or `-0`: the number has a leading zero.
    const std::size_t size = out_.tokens.size();
    if (fault.found == Found::number && is_digit(*at) && size != 0) {
      const Token& last = out_.tokens[size - 1];
      if (last.kind == TokenKind::scalar && last.end == fault.offset &&
          base_[last.end - 1] == '0' &&
          (last.end - last.begin == 1 ||
           (last.end - last.begin == 2 && base_[last.begin] == '-'))) {
        fault.found = Found::leading_zero;
      }
    }
    // A comma after a value is a fault for what follows it (or for the text ending after it).
    if (fault.found == Found::comma) {
      const char* after = at + 1;
      while (after != text_end_ &&
             (*after == ' ' || *after == '\n' || *after == '\r' || *after == '\t')) {
        ++after;
      }
      if (after != text_end_) {
        fault.expected = fault.open == TokenKind::object ? Expected::name : Expected::element;
        fault.found = found_at(after);
      }
    }
  }
  out_.fault = fault;
}

// The first control character inside the string [begin, end) of the text, or null.
const char* first_control(const char* begin, const char* end) noexcept {
  for (const char* p = begin; p != end; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20) return p;
  }
  return nullptr;
}

// Strings were read for their quotes and backslashes only. Every control character of the text
// before the place where the reading ended must be one that the white space between tokens
// counted; when one is not, the first string that holds one is where the text departs, and the
// tape ends before that string.
void Scanner::end_reading() noexcept {
  if (out_of_memory_) return;
  const std::size_t stop = out_.fault ? out_.fault->offset : text_.size();
  if (tally_json_bytes(text_.substr(0, stop)).controls != controls_) {
    GrowableBuffer<Token>& tokens = out_.tokens;
    const char* found = nullptr;
    std::size_t cut_at = tokens.size();
    for (std::size_t i = 0; i < tokens.size() && found == nullptr; ++i) {
      if (tokens[i].kind != TokenKind::string) continue;
      found = first_control(base_ + tokens[i].begin + 1, base_ + tokens[i].end - 1);
      cut_at = i;
    }
    if (found == nullptr && partial_ != nullptr) {
      found = first_control(partial_ + 1, base_ + stop);
      cut_at = tokens.size();
    }
    if (found != nullptr) {
      for (const std::uint32_t open : stack_) tokens[open].link = UINT32_MAX;
      tokens.truncate(cut_at);
      fail(found, Problem::control_character);
      // Containers that held the cut string are open again.
      stack_.clear();
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        const bool container = token.kind == TokenKind::object || token.kind == TokenKind::array;
        if (container && token.link > cut_at &&
            !stack_.try_push_back(static_cast<std::uint32_t>(i))) {
          out_of_memory_ = true;
          return;
        }
      }
    }
  }
  const auto size = static_cast<std::uint32_t>(out_.tokens.size());
  const auto end = static_cast<std::uint32_t>(out_.fault ? out_.fault->offset : text_.size());
  for (const std::uint32_t open : stack_) {
    out_.tokens[open].end = end;
    out_.tokens[open].link = size;
  }
}

}  // namespace

std::optional<StructureScan> scan_structure(std::string_view text, std::size_t stop) noexcept {
  StructureScan out;
  Scanner scanner(text, std::min(stop, text.size()), out);
  scanner.run();
  if (scanner.out_of_memory()) return std::nullopt;
  return out;
}

}  // namespace msgscan

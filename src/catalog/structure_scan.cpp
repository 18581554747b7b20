#include "catalog/structure_scan.h"

#include <cstring>

#include "parser/control_bytes.h"
#include "parser/escape_decoding.h"
#include "parser/json_escape.h"
#include "util/byte_search.h"

namespace msgscan {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, StructureScan& out) noexcept
      : text_(text), base_(text.data()), end_(text.data() + text.size()), out_(out) {}

  void run() noexcept;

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

  void fail(const char* at, CatalogProblem reason) noexcept {
    out_.fault = SyntaxFault{static_cast<std::size_t>(at - base_), reason};
  }

  void open(TokenKind kind, const char* at) noexcept {
    stack_.push_back(static_cast<std::uint32_t>(out_.tokens.size()));
    out_.tokens.push_back({offset(at), 0, 0, kind, false});
  }
  void close(const char* bracket) noexcept {
    Token& token = out_.tokens[stack_.back()];
    token.end = offset(bracket) + 1;
    token.link = static_cast<std::uint32_t>(out_.tokens.size());
    stack_.pop_back();
  }

  int escape_length(const char* backslash) const noexcept;
  bool string(const char*& p) noexcept;
  bool number(const char*& p) noexcept;
  bool literal(const char*& p) noexcept;
  void end_reading() noexcept;

  std::string_view text_;
  const char* base_;
  const char* end_;
  StructureScan& out_;
  std::vector<std::uint32_t, Allocator<std::uint32_t>> stack_;  // open containers' tokens
  std::uint64_t controls_ = 0;     // tabs, line feeds, carriage returns between tokens
  const char* partial_ = nullptr;  // the opening quote of a string the reading ended in
};

// The bytes of the escape at `backslash`, which has a byte after it; 0 when JSON has no such
// escape or it cannot be read (half a surrogate pair alone): the one reading of an escape that
// the flat scan's strict reading and the decoding use too.
int Scanner::escape_length(const char* backslash) const noexcept {
  const JsonEscape escape = read_json_escape(backslash, end_);
  return escape.json ? static_cast<int>(escape.next - backslash) : 0;
}

// The string whose opening quote is at p: a token, and p past its closing quote.
bool Scanner::string(const char*& p) noexcept {
  // Straight to the vector search: looking at the first bytes one by one first, as the flat
  // scan does for its short hops, measured slower here (names and values run on for a while).
  const char* q = find_first_of_far(p + 1, end_, '"', '\\');
  bool escaped = false;
  for (;;) {
    if (q == nullptr) {
      partial_ = p;
      fail(end_, CatalogProblem::unexpected_end);
      return false;
    }
    if (*q == '"') break;
    escaped = true;
    if (q + 1 == end_) {
      partial_ = p;
      fail(end_, CatalogProblem::unexpected_end);
      return false;
    }
    const int length = escape_length(q);
    if (length == 0) {
      partial_ = p;
      fail(q, CatalogProblem::bad_escape);
      return false;
    }
    q += length;
    if (q == end_) {
      q = nullptr;
    } else if (*q != '"' && *q != '\\') {
      q = find_first_of_far(q, end_, '"', '\\');
    }
  }
  Token token{offset(p), offset(q) + 1, 0, TokenKind::string, escaped};
  if (escaped) {
    std::optional<SharedText> decoded =
        decode_escapes({p + 1, static_cast<std::size_t>(q - p - 1)});
    // Every escape was checked above, and the decoder reads those as JSON does.
    token.link = static_cast<std::uint32_t>(out_.decoded.size());
    out_.decoded.push_back(decoded ? std::move(*decoded) : SharedText());
  }
  out_.tokens.push_back(token);
  p = q + 1;
  return true;
}

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool Scanner::number(const char*& p) noexcept {
  const char* q = p;
  const auto cut = [&] {
    if (q == end_) {
      fail(end_, CatalogProblem::unexpected_end);
    } else {
      fail(p, CatalogProblem::skipped_text);
    }
    return false;
  };
  if (*q == '-') ++q;
  if (q == end_ || !is_digit(*q)) return cut();
  if (*q++ != '0') {
    while (q != end_ && is_digit(*q)) ++q;
  }
  if (q != end_ && *q == '.') {
    ++q;
    if (q == end_ || !is_digit(*q)) return cut();
    while (q != end_ && is_digit(*q)) ++q;
  }
  if (q != end_ && (*q == 'e' || *q == 'E')) {
    ++q;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    if (q == end_ || !is_digit(*q)) return cut();
    while (q != end_ && is_digit(*q)) ++q;
  }
  out_.tokens.push_back({offset(p), offset(q), 0, TokenKind::scalar, false});
  p = q;
  return true;
}

bool Scanner::literal(const char*& p) noexcept {
  const std::string_view word = *p == 't' ? "true" : *p == 'f' ? "false" : "null";
  const auto left = static_cast<std::size_t>(end_ - p);
  if (left < word.size()) {
    if (word.starts_with(std::string_view(p, left))) {
      fail(end_, CatalogProblem::unexpected_end);
    } else {
      fail(p, CatalogProblem::skipped_text);
    }
    return false;
  }
  if (std::memcmp(p, word.data(), word.size()) != 0) {
    fail(p, CatalogProblem::skipped_text);
    return false;
  }
  out_.tokens.push_back({offset(p), offset(p + word.size()), 0, TokenKind::scalar, false});
  p += word.size();
  return true;
}

void Scanner::run() noexcept {
  const char* p = base_;
  if (text_.starts_with("\xEF\xBB\xBF")) p += 3;
  p = skip_space(p);
  if (p == end_ || *p != '{') {
    fail(p, CatalogProblem::not_an_object);
    return end_reading();
  }
  out_.tokens.reserve(text_.size() / 32 + 4);
  const char* comma = nullptr;
  open(TokenKind::object, p++);

object_first:
  p = skip_space(p);
  if (p == end_) goto cut;
  if (*p == '}') {
    close(p++);
    goto after_value;
  }
  if (*p != '"') goto skipped;
  goto member;

object_next:
  p = skip_space(p);
  if (p == end_) goto cut;
  if (*p != '"') {
    if (*p == '}') p = comma;  // a trailing comma
    goto skipped;
  }

member:
  if (!string(p)) return end_reading();
  p = skip_space(p);
  if (p == end_) goto cut;
  if (*p != ':') goto skipped;
  ++p;

value:
  p = skip_space(p);
  if (p == end_) goto cut;
  switch (*p) {
    case '"':
      if (!string(p)) return end_reading();
      goto after_value;
    case '{':
      open(TokenKind::object, p++);
      goto object_first;
    case '[':
      open(TokenKind::array, p++);
      p = skip_space(p);
      if (p == end_) goto cut;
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
    if (p != end_) goto skipped;
    return end_reading();
  }
  p = skip_space(p);
  if (p == end_) goto cut;
  {
    const bool in_object = out_.tokens[stack_.back()].kind == TokenKind::object;
    if (*p == ',') {
      comma = p++;
      if (in_object) goto object_next;
      p = skip_space(p);
      if (p == end_) goto cut;
      if (*p == ']') {
        p = comma;  // a trailing comma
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
  fail(p, CatalogProblem::skipped_text);
  return end_reading();

cut:
  fail(end_, CatalogProblem::unexpected_end);
  return end_reading();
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
  const std::size_t stop = out_.fault ? out_.fault->offset : text_.size();
  if (tally_json_bytes(text_.substr(0, stop)).controls != controls_) {
    std::vector<Token, Allocator<Token>>& tokens = out_.tokens;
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
      tokens.resize(cut_at);
      fail(found, CatalogProblem::control_character);
      // Containers that held the cut string are open again.
      stack_.clear();
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        const bool container = token.kind == TokenKind::object || token.kind == TokenKind::array;
        if (container && token.link > cut_at) stack_.push_back(static_cast<std::uint32_t>(i));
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

StructureScan scan_structure(std::string_view text) {
  StructureScan out;
  Scanner(text, out).run();
  return out;
}

}  // namespace msgscan

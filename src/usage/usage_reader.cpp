#include "usage/usage_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "util/utf16_offsets.h"

namespace msgscan::usage {
namespace {

// Byte classes for the token loop.
enum : std::uint8_t {
  kSpace = 1,       // white space and line ends
  kIdentStart = 2,  // a letter, `_`, `$`, or any byte of a non-ASCII character
  kIdentPart = 4,   // those and digits
  kDigit = 8,
};

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> classes{};
  for (int c : {' ', '\t', '\n', '\r', '\v', '\f'}) classes[c] = kSpace;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kIdentStart | kIdentPart;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kIdentStart | kIdentPart;
  for (int c = 0x80; c <= 0xff; ++c) classes[c] = kIdentStart | kIdentPart;
  classes['_'] = classes['$'] = kIdentStart | kIdentPart;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kIdentPart | kDigit;
  return classes;
}
constexpr std::array<std::uint8_t, 256> byte_classes = make_classes();

bool is(char c, std::uint8_t cls) noexcept {
  return (byte_classes[static_cast<unsigned char>(c)] & cls) != 0;
}

// Keywords after which an expression starts, so that a `/` there opens a regular expression.
constexpr std::array<std::string_view, 15> expression_keywords = {
    "return", "typeof", "instanceof", "in",   "of",    "new",   "delete", "void",
    "throw",  "case",   "do",         "else", "yield", "await", "extends"};

bool is_expression_keyword(std::string_view word) noexcept {
  return std::find(expression_keywords.begin(), expression_keywords.end(), word) !=
         expression_keywords.end();
}

// Callee paths longer than this match no rule.
constexpr std::size_t max_callee = 128;

int hex_value(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(String& out, std::uint32_t cp) {
  if (cp >= 0xd800 && cp <= 0xdfff) cp = 0xfffd;  // a lone surrogate has no UTF-8 form
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

// `\uXXXX` or `\u{X…}` at p (after the `u`); the code point, or -1 with p unmoved.
long read_unicode_escape(const char*& p, const char* end) noexcept {
  const char* q = p;
  long cp = 0;
  if (q < end && *q == '{') {
    ++q;
    int digits = 0;
    for (; q < end && hex_value(*q) >= 0; ++q, ++digits) {
      cp = cp * 16 + hex_value(*q);
      if (cp > 0x10ffff) return -1;
    }
    if (digits == 0 || q >= end || *q != '}') return -1;
    p = q + 1;
    return cp;
  }
  if (end - q < 4) return -1;
  for (int i = 0; i < 4; ++i) {
    const int v = hex_value(q[i]);
    if (v < 0) return -1;
    cp = cp * 16 + v;
  }
  p = q + 4;
  return cp;
}

// The value of the string or template text [p, end), as JavaScript decodes its escapes; a
// malformed escape is kept as written. Template line ends are normalised to `\n`.
String decode(const char* p, const char* end) {
  String out;
  out.reserve(static_cast<std::size_t>(end - p));
  while (p < end) {
    const char c = *p++;
    if (c == '\r') {
      if (p < end && *p == '\n') ++p;
      out.push_back('\n');
      continue;
    }
    if (c != '\\' || p >= end) {
      out.push_back(c);
      continue;
    }
    const char e = *p++;
    switch (e) {
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'v':
        out.push_back('\v');
        break;
      case '\n':
        break;  // a line continuation
      case '\r':
        if (p < end && *p == '\n') ++p;
        break;
      case 'x': {
        const int hi = p + 1 < end ? hex_value(p[0]) : -1;
        const int lo = hi >= 0 ? hex_value(p[1]) : -1;
        if (lo < 0) {
          out.push_back('x');
          break;
        }
        append_utf8(out, static_cast<std::uint32_t>(hi * 16 + lo));
        p += 2;
        break;
      }
      case 'u': {
        long cp = read_unicode_escape(p, end);
        if (cp < 0) {
          out.push_back('u');
          break;
        }
        if (cp >= 0xd800 && cp <= 0xdbff && end - p >= 2 && p[0] == '\\' && p[1] == 'u') {
          const char* q = p + 2;
          const long low = read_unicode_escape(q, end);
          if (low >= 0xdc00 && low <= 0xdfff) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            p = q;
          }
        }
        append_utf8(out, static_cast<std::uint32_t>(cp));
        break;
      }
      default:
        if (e >= '0' && e <= '7') {  // \0 and the legacy octal escapes
          std::uint32_t value = static_cast<std::uint32_t>(e - '0');
          for (int i = 0;
               i < 2 && p < end && *p >= '0' && *p <= '7' && value * 8 + (*p - '0') <= 255; ++i) {
            value = value * 8 + static_cast<std::uint32_t>(*p++ - '0');
          }
          append_utf8(out, value);
        } else if (static_cast<unsigned char>(e) == 0xe2 && end - p >= 2 &&
                   static_cast<unsigned char>(p[0]) == 0x80 &&
                   (static_cast<unsigned char>(p[1]) == 0xa8 ||
                    static_cast<unsigned char>(p[1]) == 0xa9)) {
          p += 2;  // U+2028 and U+2029 continue a line too
        } else {
          out.push_back(e);
        }
    }
  }
  return out;
}

// The text after `msgscan-keys:` in a comment's text [p, end), or none without the marker.
std::optional<String> declared_keys(const char* p, const char* end) {
  constexpr std::string_view marker = "msgscan-keys:";
  const std::string_view text(p, static_cast<std::size_t>(end - p));
  const std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  return String(text.substr(at + marker.size()));
}

enum class Token : std::uint8_t {
  string,         // a quoted string; `content` is between its quotes
  template_full,  // a template literal without holes
  template_head,  // a template literal's text up to its first `${`
  comma,
  plus,
  colon,
  opener,  // ( [ {
  closer,  // ) ] }
  other,
};

enum class FrameKind : std::uint8_t {
  template_hole,  // code inside `${ }`; `braces` counts the braces opened there
  jsx_hole,       // code inside a JSX `{ }`
  tag,            // the attributes of a JSX opening tag
  children,       // the content of a JSX element
};

// Text with `${}` holes: a JavaScript template, or a Dart string (quote `'` or `"`, maybe
// triple, maybe raw: no escapes and no holes).
struct StringKind {
  char quote = '`';
  bool triple = false;
  bool raw = false;
};

struct Frame {
  explicit Frame(FrameKind frame_kind, StringKind resumed = {}, std::uint32_t name_at = 0,
                 std::uint32_t name_length = 0) noexcept
      : kind(frame_kind), string(resumed), name_start(name_at), name_size(name_length) {}

  FrameKind kind;
  std::uint32_t braces = 0;
  StringKind string;             // template_hole: the text it resumes
  std::uint32_t name_start = 0;  // tag: the element's name
  std::uint32_t name_size = 0;
};

enum class SlotState : std::uint8_t { awaiting, literal, dynamic };

// A place where a key is expected: a call's first argument, a property value, a JSX attribute's
// expression. It ends at a comma at its depth or at the closer that leaves it.
struct Slot {
  Slot(std::uint32_t rule_index, std::uint32_t at_depth) noexcept
      : rule(rule_index), depth(at_depth) {}

  std::uint32_t rule;
  std::uint32_t depth;
  SlotState state = SlotState::awaiting;
  bool property_holder = false;  // a call whose objects' properties hold the keys
  bool accessor_call = false;    // a Dart accessor's call: the name after it is the key
  bool static_only = false;      // a property value: report literals only
  std::int64_t enclosing_holder = -1;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t seen_end = 0;  // the end of the last token seen while this slot was innermost
  String key;
};

class Reader {
 public:
  Reader(std::string_view text, const UsageRules& rules) noexcept
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), rules_(rules) {}

  // The code in [from, to) of `text`, offsets counted from the start of `text`.
  Reader(std::string_view text, const char* from, const char* to, const UsageRules& rules) noexcept
      : begin_(text.data()), p_(from), end_(to), rules_(rules) {}

  // The code read is itself a key slot of `rule`, as a call's first argument is.
  void read_as_key(std::uint32_t rule) {
    depth_ = 1;
    slots_.emplace_back(rule, 1);
  }

  // The code read is the inside of a `{ }` whose `{` was just passed: the reading stops after
  // its `}`, at position().
  void read_as_hole() {
    open_hole(FrameKind::jsx_hole);
    stop_at_close_ = true;
  }

  const char* position() const noexcept { return p_; }

  Vector<Usage> run() {
    if (p_ == begin_ && end_ - p_ >= 2 && p_[0] == '#' && p_[1] == '!') skip_line();
    while (p_ < end_ && !(stop_at_close_ && frames_.empty())) {
      if (frames_.empty() || is_hole(frames_.back().kind)) {
        step_code();
      } else if (frames_.back().kind == FrameKind::tag) {
        step_tag();
      } else {
        step_children();
      }
    }
    depth_ = 0;
    close_slots();
    return std::move(out_);
  }

 private:
  static bool is_hole(FrameKind kind) noexcept {
    return kind == FrameKind::template_hole || kind == FrameKind::jsx_hole;
  }

  std::uint32_t offset(const char* p) const noexcept {
    return static_cast<std::uint32_t>(p - begin_);
  }

  // The first character from p_ on that is neither white space nor in a comment, or 0 at the end;
  // nothing is consumed.
  char next_significant() const noexcept {
    const char* q = p_;
    while (q < end_) {
      if (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r') {
        ++q;
      } else if (*q == '/' && q + 1 < end_ && q[1] == '/') {
        while (q < end_ && *q != '\n') ++q;
      } else if (*q == '/' && q + 1 < end_ && q[1] == '*') {
        q += 2;
        while (q < end_ && !(*q == '*' && q + 1 < end_ && q[1] == '/')) ++q;
        q = q < end_ ? q + 2 : end_;
      } else {
        return *q;
      }
    }
    return 0;
  }

  void skip_line() noexcept {
    const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
    p_ = nl != nullptr ? static_cast<const char*>(nl) : end_;
  }

  void skip_block_comment() noexcept {
    p_ += 2;
    if (rules_.dart) {  // Dart's block comments nest
      std::size_t open = 1;
      while (p_ < end_ && open > 0) {
        if (end_ - p_ >= 2 && p_[0] == '/' && p_[1] == '*') {
          ++open;
          p_ += 2;
        } else if (end_ - p_ >= 2 && p_[0] == '*' && p_[1] == '/') {
          --open;
          p_ += 2;
        } else {
          ++p_;
        }
      }
      return;
    }
    while (p_ < end_) {
      const void* star = std::memchr(p_, '*', static_cast<std::size_t>(end_ - p_));
      if (star == nullptr) break;
      p_ = static_cast<const char*>(star) + 1;
      if (p_ < end_ && *p_ == '/') {
        ++p_;
        return;
      }
    }
    p_ = end_;
  }

  // Skips white space and comments; whether a comment or space was skipped is of no matter.
  void skip_trivia() {
    while (p_ < end_) {
      if (is(*p_, kSpace)) {
        ++p_;
      } else if (*p_ == '/' && end_ - p_ >= 2 && p_[1] == '/') {
        const char* start = p_;
        skip_line();
        if (rules_.key_comments) note_key_comment(start, start + 2, p_);
      } else if (*p_ == '/' && end_ - p_ >= 2 && p_[1] == '*') {
        const char* start = p_;
        skip_block_comment();
        const bool closed = p_ - start >= 4 && p_[-2] == '*' && p_[-1] == '/';
        if (rules_.key_comments) note_key_comment(start, start + 2, closed ? p_ - 2 : p_);
      } else {
        return;
      }
    }
  }

  // A comment [start, p_) whose text [text, text_end) may declare keys used.
  void note_key_comment(const char* start, const char* text, const char* text_end) {
    if (const std::optional<String> declared = declared_keys(text, text_end)) {
      emit(literal_rule(rules_) + 1, false, offset(start), offset(p_), *declared);
    }
  }

  // A string literal that a pipe may follow.
  void watch_pipe(const char* start, const char* end, const char* content,
                  const char* content_end) noexcept {
    if (rules_.pipes.empty() || content_end >= end) return;
    pipe_stage_ = PipeStage::literal;
    pipe_literal_ = {start, end, content, content_end};
  }

  // The name after `'key' |`, at p_: a pipe rule's name makes the literal a key.
  void check_pipe() {
    const char* q = p_;
    while (q < end_ && is(*q, kIdentPart)) ++q;
    const std::string_view name(p_, static_cast<std::size_t>(q - p_));
    for (std::size_t i = 0; i < rules_.pipes.size(); ++i) {
      if (rules_.pipes[i] != name) continue;
      const PipeLiteral& literal = pipe_literal_;
      emit(literal_rule(rules_) - static_cast<std::uint32_t>(rules_.pipes.size() - i), false,
           offset(literal.start), offset(literal.end),
           decode(literal.content, literal.content_end));
      return;
    }
  }

  // A literal of code that is no key slot's (find_usages drops those that are).
  void note_literal(const char* start, const char* end, const char* content,
                    const char* content_end) {
    if (rules_.literals && content_end < end) {
      emit(literal_rule(rules_), false, offset(start), offset(end), decode(content, content_end));
    }
  }

  // The end of the quoted string opening at p_ (past its closing quote); `content_end` where its
  // text ends. An unescaped line end, or the end of the text, ends an unterminated one.
  const char* read_string(const char*& content_end) noexcept {
    const char quote = *p_;
    const char* p = p_ + 1;
    while (p < end_) {
      const char c = *p;
      if (c == quote) {
        content_end = p;
        return p + 1;
      }
      if (c == '\n' || c == '\r') break;
      p += (c == '\\' && end_ - p >= 2) ? 2 : 1;
    }
    content_end = p;
    return p;
  }

  // Template text from p_ to its closing backtick or next `${`, p_ left past either; whether a
  // hole opened. `content_end` is where the text ends.
  bool read_template_text(const char*& content_end, StringKind kind = {}) noexcept {
    const char* p = p_;
    const std::size_t closing = kind.triple ? 3 : 1;
    while (p < end_) {
      const char c = *p;
      if (c == kind.quote && static_cast<std::size_t>(end_ - p) >= closing &&
          (closing == 1 || (p[1] == c && p[2] == c))) {
        content_end = p;
        p_ = p + closing;
        return false;
      }
      if (kind.quote != '`' && !kind.triple && (c == '\n' || c == '\r')) {
        content_end = p_ = p;  // an unterminated Dart string ends at its line
        return false;
      }
      if (kind.raw) {
        ++p;
        continue;
      }
      if (c == '$' && end_ - p >= 2 && p[1] == '{') {
        content_end = p;
        p_ = p + 2;
        return true;
      }
      p += (c == '\\' && end_ - p >= 2) ? 2 : 1;
    }
    content_end = p_ = end_;
    return false;
  }

  // Template text after a hole closes.
  void continue_template(const char* start, StringKind kind) {
    const char* content_end = nullptr;
    const bool hole = read_template_text(content_end, kind);
    note(Token::other, start, p_, nullptr, nullptr);
    if (hole) open_hole(FrameKind::template_hole, kind);
    expression_next_ = hole;
  }

  void open_hole(FrameKind kind, StringKind string = {}) {
    frames_.push_back(Frame(kind, string));
    ++depth_;
  }

  // A Dart string from its opening quote at p_ (after `r` when raw); `start` is the token's start.
  void read_dart_string(const char* start, bool raw) {
    StringKind kind{*p_, false, raw};
    if (end_ - p_ >= 3 && p_[1] == kind.quote && p_[2] == kind.quote) kind.triple = true;
    p_ += kind.triple ? 3 : 1;
    const char* content = p_;
    const char* content_end = nullptr;
    const bool hole = read_template_text(content_end, kind);
    if (!hole) note_literal(start, p_, content, content_end);
    note(hole ? Token::template_head : Token::string, start, hole ? content_end : p_, content,
         content_end);
    after_token(hole);
    if (hole) open_hole(FrameKind::template_hole, kind);
  }

  // Dart accessors (`context.l10n.key`, `AppLocalizations.of(context)!.key`): a name after a
  // path rule's path, or after the call a call rule names and its `!`, is a key. Called with each
  // identifier before it is read as one.
  void check_accessor(const char* start, std::string_view word) {
    const std::uint32_t first = static_cast<std::uint32_t>(
        rules_.calls.size() + rules_.attributes.size() + rules_.directives.size());
    if (accessor_stage_ == AccessorStage::dot) {
      accessor_stage_ = AccessorStage::none;
      emit(accessor_rule_, false, offset(start),
           offset(start) + static_cast<std::uint32_t>(word.size()), String(word));
      return;
    }
    if (chain_ != ChainState::dot || !chain_callable_ || chain_text_.empty()) return;
    const std::string_view path(chain_text_.data(), chain_text_.size() - 1);
    for (std::size_t i = 0; i < rules_.accessors.size(); ++i) {
      const AccessorRule& rule = rules_.accessors[i];
      if (rule.call || rule.path != path) continue;
      emit(first + static_cast<std::uint32_t>(i), false, offset(start),
           offset(start) + static_cast<std::uint32_t>(word.size()), String(word));
      return;
    }
  }

  // After the `)` of an accessor's call: `!`, then `.` or `?.`, then the key's name.
  bool step_accessor() {
    const char* start = p_;
    if (accessor_stage_ == AccessorStage::after_call && *p_ == '!' &&
        !(end_ - p_ >= 2 && p_[1] == '=')) {
      ++p_;
      return true;
    }
    const bool dot = *p_ == '.' && !(end_ - p_ >= 2 && p_[1] == '.');
    const bool optional_dot = *p_ == '?' && end_ - p_ >= 2 && p_[1] == '.';
    if (accessor_stage_ == AccessorStage::after_call && (dot || optional_dot)) {
      p_ += dot ? 1 : 2;
      note(Token::other, start, p_, nullptr, nullptr);
      accessor_stage_ = AccessorStage::dot;
      chain_ = ChainState::none;
      return true;
    }
    if (accessor_stage_ != AccessorStage::dot || !is(*p_, kIdentStart)) {
      accessor_stage_ = AccessorStage::none;
    }
    return false;
  }

  void step_code() {
    skip_trivia();
    if (p_ >= end_) return;
    if (accessor_stage_ != AccessorStage::none && step_accessor()) return;
    const char* start = p_;
    const char c = *p_;
    // Each token moves the pipe reading on, or ends it: literal, then `|`, then the name.
    const PipeStage pipe = pipe_stage_;
    pipe_stage_ = PipeStage::none;
    if (is(c, kIdentStart) || (c == '#' && end_ - p_ >= 2 && is(p_[1], kIdentStart))) {
      if (pipe == PipeStage::bar) check_pipe();
      read_identifier();
      return;
    }
    if (is(c, kDigit) || (c == '.' && end_ - p_ >= 2 && is(p_[1], kDigit))) {
      ++p_;
      while (p_ < end_ && (is(*p_, kIdentPart) || *p_ == '.' ||
                           ((*p_ == '+' || *p_ == '-') && (p_[-1] == 'e' || p_[-1] == 'E')))) {
        ++p_;
      }
      finish_token(Token::other, start, false);
      return;
    }
    switch (c) {
      case '\'':
      case '"': {
        if (rules_.dart) {
          read_dart_string(start, false);
          return;
        }
        const char* content_end = nullptr;
        p_ = read_string(content_end);
        note_literal(start, p_, start + 1, content_end);
        watch_pipe(start, p_, start + 1, content_end);
        note(Token::string, start, p_, start + 1, content_end);
        watch_property_name(start + 1, content_end);
        after_token(false);
        return;
      }
      case '`': {
        ++p_;
        const char* content_end = nullptr;
        const bool hole = read_template_text(content_end);
        if (!hole) {
          note_literal(start, p_, start + 1, content_end);
          watch_pipe(start, p_, start + 1, content_end);
        }
        note(hole ? Token::template_head : Token::template_full, start, hole ? content_end : p_,
             start + 1, content_end);
        after_token(hole);
        if (hole) open_hole(FrameKind::template_hole);
        return;
      }
      case '/':
        if (expression_next_ && !rules_.dart) {  // Dart has no regular-expression literals
          read_regex();
          finish_token(Token::other, start, false);
        } else {
          ++p_;
          finish_token(Token::other, start, true);
        }
        return;
      case '.':
        if (end_ - p_ >= 3 && p_[1] == '.' && p_[2] == '.') {
          p_ += 3;
          finish_token(Token::other, start, true);
        } else {
          ++p_;
          note(Token::other, start, p_, nullptr, nullptr);
          extend_chain();
          expression_next_ = false;  // a property name follows
        }
        return;
      case '?':
        if (end_ - p_ >= 2 && p_[1] == '.' && !(end_ - p_ >= 3 && is(p_[2], kDigit))) {
          p_ += 2;
          note(Token::other, start, p_, nullptr, nullptr);
          extend_chain();
          expression_next_ = false;
          return;
        }
        break;
      case '(':
      case '[':
      case '{':
        open(start);
        return;
      case ')':
      case ']':
      case '}':
        close(start);
        return;
      case ',':
        ++p_;
        finish_token(Token::comma, start, true);
        return;
      case '|':
        if (pipe == PipeStage::literal && !(end_ - p_ >= 2 && (p_[1] == '|' || p_[1] == '='))) {
          ++p_;
          finish_token(Token::other, start, true);
          pipe_stage_ = PipeStage::bar;
          return;
        }
        break;
      case ':':
        ++p_;
        finish_token(Token::colon, start, true);
        return;
      case '+':
        ++p_;
        finish_token(p_ < end_ && (*p_ == '+' || *p_ == '=') ? Token::other : Token::plus, start,
                     true);
        return;
      case '<':
        if (rules_.jsx && expression_next_ && opens_element()) {
          note(Token::other, start, p_ + 1, nullptr, nullptr);
          chain_ = ChainState::none;
          open_element();
          return;
        }
        break;
      default:
        break;
    }
    ++p_;
    finish_token(Token::other, start, true);
  }

  void open(const char* start) {
    const char c = *p_++;
    const bool call = c == '(' && chain_ == ChainState::ident && chain_callable_;
    note(Token::opener, start, p_, nullptr, nullptr);
    chain_ = ChainState::none;
    call_blocked_ = false;
    ++depth_;
    if (c == '{' && !frames_.empty() && is_hole(frames_.back().kind)) ++frames_.back().braces;
    expression_next_ = true;
    last_ = c == '{' ? Last::brace : Last::other;
    if (call) {
      const std::size_t slots = slots_.size();
      open_call();
      // A call of a rule's callee (not `if (`, nor any other name).
      if (slots_.size() > slots) call_opens_.push_back({depth_, out_.size()});
    }
  }

  void close(const char* start) {
    const char c = *p_++;
    if (c == '}' && !frames_.empty() && is_hole(frames_.back().kind)) {
      Frame& hole = frames_.back();
      if (hole.braces == 0) {
        const FrameKind kind = hole.kind;
        const StringKind string = hole.string;
        frames_.pop_back();
        if (depth_ > 0) --depth_;
        close_slots();
        chain_ = ChainState::none;
        last_ = Last::other;
        if (kind == FrameKind::template_hole) continue_template(start, string);
        return;
      }
      --hole.braces;
    }
    note(Token::closer, start, p_, nullptr, nullptr);
    if (depth_ > 0) --depth_;
    close_slots();
    // `t(key) {` defines a method named like the callee; what its parameters gave is taken back
    // when a brace comes next (no call is followed by one).
    while (!call_opens_.empty() && call_opens_.back().depth > depth_ + 1) call_opens_.pop_back();
    if (c == ')' && !call_opens_.empty() && call_opens_.back().depth == depth_ + 1) {
      if (out_.size() > call_opens_.back().usages && next_significant() == '{') {
        out_.resize(call_opens_.back().usages);
      }
      call_opens_.pop_back();
    }
    chain_ = ChainState::none;
    last_ = Last::other;
    expression_next_ = c == '}';
  }

  void finish_token(Token kind, const char* start, bool expression_next) {
    note(kind, start, p_, nullptr, nullptr);
    after_token(expression_next);
    if (kind == Token::comma) last_ = Last::comma;
  }

  void after_token(bool expression_next) noexcept {
    chain_ = ChainState::none;
    call_blocked_ = false;
    expression_next_ = expression_next;
    last_ = Last::other;
  }

  void read_regex() noexcept {
    ++p_;
    bool in_class = false;
    while (p_ < end_) {
      const char c = *p_;
      if (c == '\n' || c == '\r') return;  // unterminated: ends at its line
      if (c == '\\') {
        p_ += end_ - p_ >= 2 ? 2 : 1;
        continue;
      }
      ++p_;
      if (c == '[')
        in_class = true;
      else if (c == ']')
        in_class = false;
      else if (c == '/' && !in_class)
        break;
    }
    while (p_ < end_ && is(*p_, kIdentPart)) ++p_;  // flags
  }

  void read_identifier() {
    const char* start = p_;
    ++p_;
    while (p_ < end_ && is(*p_, kIdentPart)) ++p_;
    const std::string_view word(start, static_cast<std::size_t>(p_ - start));
    if (rules_.dart && word == "r" && p_ < end_ && (*p_ == '\'' || *p_ == '"')) {
      read_dart_string(start, true);
      return;
    }
    if (rules_.dart) check_accessor(start, word);
    const bool after_dot = chain_ == ChainState::dot;
    note(Token::other, start, p_, nullptr, nullptr);
    watch_property_name(start, p_);
    if (after_dot) {
      if (chain_text_.size() + word.size() <= max_callee) {
        chain_text_.append(word);
      } else {
        chain_callable_ = false;
      }
      chain_ = ChainState::ident;
      expression_next_ = false;
    } else {
      chain_text_.assign(word);
      chain_callable_ = !call_blocked_ && word.size() <= max_callee;
      chain_ = ChainState::ident;
      expression_next_ = is_expression_keyword(word);
    }
    call_blocked_ = !after_dot && (word == "function" || word == "new");
    last_ = Last::other;
  }

  // After `.` or `?.`: the path goes on, or a member of something that is no path starts.
  void extend_chain() {
    if (chain_ == ChainState::ident) {
      chain_text_.push_back('.');
    } else {
      chain_text_.clear();
      chain_callable_ = false;
    }
    chain_ = ChainState::dot;
    call_blocked_ = false;
    last_ = Last::other;
  }

  void open_call() {
    const std::string_view callee(chain_text_);
    for (std::size_t i = 0; i < rules_.accessors.size(); ++i) {
      const AccessorRule& rule = rules_.accessors[i];
      if (!rule.call || rule.path != callee) continue;
      Slot slot(static_cast<std::uint32_t>(rules_.calls.size() + rules_.attributes.size() +
                                           rules_.directives.size() + i),
                depth_);
      slot.accessor_call = true;
      slot.enclosing_holder = innermost_holder();
      slots_.push_back(std::move(slot));
      return;
    }
    for (std::size_t i = 0; i < rules_.calls.size(); ++i) {
      const CallRule& rule = rules_.calls[i];
      if (rule.callee != callee) continue;
      Slot slot(static_cast<std::uint32_t>(i), depth_);
      slot.property_holder = !rule.property.empty();
      slot.enclosing_holder = innermost_holder();
      slots_.push_back(std::move(slot));
      return;
    }
  }

  // The index of the innermost open call whose objects hold keys in a property, or -1.
  std::int64_t innermost_holder() const noexcept {
    if (slots_.empty()) return -1;
    const Slot& top = slots_.back();
    return top.property_holder ? static_cast<std::int64_t>(slots_.size() - 1)
                               : top.enclosing_holder;
  }

  // A property key (after `{` or `,`) named as the innermost holder's rule says.
  void watch_property_name(const char* start, const char* end) noexcept {
    const std::int64_t holder = innermost_holder();
    if (holder < 0 || !(last_ == Last::brace || last_ == Last::comma)) return;
    const std::string_view name(start, static_cast<std::size_t>(end - start));
    if (name != rules_.calls[slots_[static_cast<std::size_t>(holder)].rule].property) return;
    property_name_pending_ = true;
    property_rule_ = slots_[static_cast<std::size_t>(holder)].rule;
  }

  // Every token passes here before it changes the depth: it decides the innermost slot.
  void note(Token kind, const char* start, const char* end, const char* content,
            const char* content_end) {
    if (property_name_pending_) {
      property_name_pending_ = false;
      if (kind == Token::colon) {
        push_property_value();
        return;
      }
    }
    if (slots_.empty()) return;
    note_slot(kind, start, end, content, content_end);
  }

  // After `id:` in an object inside a holder call: the value is a key slot.
  void push_property_value() {
    Slot slot(property_rule_, depth_);
    slot.static_only = true;
    slot.enclosing_holder = innermost_holder();
    slots_.push_back(std::move(slot));
  }

  void note_slot(Token kind, const char* start, const char* end, const char* content,
                 const char* content_end) {
    Slot& slot = slots_.back();
    slot.seen_end = offset(end);
    if (depth_ != slot.depth) {
      if (depth_ > slot.depth) slot.end = offset(end);
      return;
    }
    if (slot.property_holder || slot.accessor_call) return;
    switch (kind) {
      case Token::comma:
        pop_slot();
        return;
      case Token::closer:
        return;  // close_slots ends it
      default:
        break;
    }
    if (slot.state == SlotState::awaiting) {
      slot.start = offset(start);
      if (kind == Token::string || kind == Token::template_full) {
        slot.state = SlotState::literal;
        slot.key = decode(content, content_end);
      } else {
        slot.state = SlotState::dynamic;
        if (kind == Token::template_head) slot.key = decode(content, content_end);
      }
    } else if (slot.state == SlotState::literal) {
      slot.state = SlotState::dynamic;
      if (kind != Token::plus) slot.key.clear();
    }
    slot.end = offset(end);
  }

  void close_slots() {
    while (!slots_.empty() && slots_.back().depth > depth_) pop_slot();
  }

  // The innermost slot ends; the tokens it saw, up to its end, are part of the one around it.
  void pop_slot() {
    finish(slots_.back());
    const std::uint32_t seen_end = slots_.back().seen_end;
    slots_.pop_back();
    if (!slots_.empty()) {
      Slot& outer = slots_.back();
      outer.seen_end = std::max(outer.seen_end, seen_end);
      if (outer.state == SlotState::dynamic) outer.end = std::max(outer.end, seen_end);
    }
  }

  void finish(Slot& slot) {
    if (slot.accessor_call) {
      accessor_stage_ = AccessorStage::after_call;
      accessor_rule_ = slot.rule;
      return;
    }
    if (slot.property_holder || slot.state == SlotState::awaiting) return;
    const bool dynamic = slot.state == SlotState::dynamic;
    if (dynamic && slot.static_only) return;
    emit(slot.rule, dynamic, slot.start, slot.end, std::move(slot.key));
  }

  void emit(std::uint32_t rule, bool dynamic, std::uint32_t start, std::uint32_t end, String key) {
    Usage usage;
    usage.rule = rule;
    usage.dynamic = dynamic;
    usage.start = start;
    usage.end = end;
    usage.key = std::move(key);
    out_.push_back(std::move(usage));
  }

  // --- JSX ---

  static bool is_name_part(char c) noexcept {
    return is(c, kIdentPart) || c == '-' || c == ':' || c == '.';
  }

  // At a `<` where an expression may start: an element or fragment, not a type parameter list.
  bool opens_element() const noexcept {
    const char* q = p_ + 1;
    if (q < end_ && *q == '>') return true;
    if (q >= end_ || !is(*q, kIdentStart)) return false;
    while (q < end_ && is_name_part(*q)) ++q;
    while (q < end_ && is(*q, kSpace)) ++q;
    if (q < end_ && *q == ',') return false;
    constexpr std::string_view extends = "extends";
    if (static_cast<std::size_t>(end_ - q) > extends.size() &&
        std::string_view(q, extends.size()) == extends && !is(q[extends.size()], kIdentPart)) {
      return false;
    }
    return true;
  }

  // At `<` of an opening tag or fragment.
  void open_element() {
    ++p_;
    if (p_ < end_ && *p_ == '>') {
      ++p_;
      frames_.emplace_back(FrameKind::children);
      return;
    }
    const char* name = p_;
    while (p_ < end_ && is_name_part(*p_)) ++p_;
    frames_.push_back(
        Frame(FrameKind::tag, {}, offset(name), static_cast<std::uint32_t>(p_ - name)));
    attribute_ = {};
  }

  // An element ended; code goes on after it as after an operand.
  void element_closed() noexcept {
    if (frames_.empty() || is_hole(frames_.back().kind)) {
      expression_next_ = false;
      chain_ = ChainState::none;
      last_ = Last::other;
    }
  }

  // The rule for this attribute of the open tag, or none.
  std::int64_t attribute_rule(std::string_view attribute) const noexcept {
    const Frame& tag = frames_.back();
    const std::string_view element(begin_ + tag.name_start, tag.name_size);
    for (std::size_t i = 0; i < rules_.attributes.size(); ++i) {
      const JsxRule& rule = rules_.attributes[i];
      if (rule.element == element && rule.attribute == attribute) {
        return static_cast<std::int64_t>(rules_.calls.size() + i);
      }
    }
    return -1;
  }

  void step_tag() {
    skip_trivia();
    if (p_ >= end_) return;
    const char c = *p_;
    if (c == '>') {
      ++p_;
      frames_.back().kind = FrameKind::children;
      return;
    }
    if (c == '/' && end_ - p_ >= 2 && p_[1] == '>') {
      p_ += 2;
      frames_.pop_back();
      element_closed();
      return;
    }
    if (c == '"' || c == '\'') {
      const char* start = p_;
      const void* close = std::memchr(p_ + 1, c, static_cast<std::size_t>(end_ - p_ - 1));
      const char* content_end = close != nullptr ? static_cast<const char*>(close) : end_;
      p_ = close != nullptr ? content_end + 1 : end_;
      const std::int64_t rule = attribute_rule(attribute_);
      if (rule >= 0) {
        emit(static_cast<std::uint32_t>(rule), false, offset(start), offset(p_),
             String(start + 1, content_end));
      } else if (rules_.literals && close != nullptr) {
        emit(literal_rule(rules_), false, offset(start), offset(p_),
             String(start + 1, content_end));
      }
      attribute_ = {};
      return;
    }
    if (c == '{') {
      const std::int64_t rule = attribute_.empty() ? -1 : attribute_rule(attribute_);
      ++p_;
      open_hole(FrameKind::jsx_hole);
      chain_ = ChainState::none;
      expression_next_ = true;
      last_ = Last::brace;
      if (rule >= 0) slots_.emplace_back(static_cast<std::uint32_t>(rule), depth_);
      attribute_ = {};
      return;
    }
    if (is_name_part(c)) {
      const char* name = p_;
      while (p_ < end_ && is_name_part(*p_)) ++p_;
      attribute_ = std::string_view(name, static_cast<std::size_t>(p_ - name));
      return;
    }
    ++p_;  // `=`, or a byte no tag has
  }

  void step_children() {
    while (p_ < end_ && *p_ != '<' && *p_ != '{') ++p_;
    if (p_ >= end_) return;
    if (*p_ == '{') {
      ++p_;
      open_hole(FrameKind::jsx_hole);
      chain_ = ChainState::none;
      expression_next_ = true;
      last_ = Last::brace;
      return;
    }
    const char* q = p_ + 1;
    while (q < end_ && is(*q, kSpace)) ++q;
    if (q < end_ && *q == '/') {
      const void* close = std::memchr(q, '>', static_cast<std::size_t>(end_ - q));
      p_ = close != nullptr ? static_cast<const char*>(close) + 1 : end_;
      frames_.pop_back();
      element_closed();
      return;
    }
    open_element();
  }

  enum class ChainState : std::uint8_t { none, ident, dot };
  enum class Last : std::uint8_t { other, brace, comma };

  const char* begin_;
  const char* p_;
  const char* end_;
  const UsageRules& rules_;
  Vector<Frame> frames_;
  Vector<Slot> slots_;
  Vector<Usage> out_;
  struct CallOpen {
    std::uint32_t depth;  // depth_ inside the call's parentheses
    std::size_t usages;   // out_'s size when they opened
  };
  Vector<CallOpen> call_opens_;
  std::uint32_t depth_ = 0;
  bool expression_next_ = true;  // a `/` here starts a regular expression, a `<` an element
  ChainState chain_ = ChainState::none;
  String chain_text_;
  bool chain_callable_ = false;
  bool call_blocked_ = false;  // after `function` or `new`: no call
  Last last_ = Last::brace;
  bool property_name_pending_ = false;
  std::uint32_t property_rule_ = 0;
  std::string_view attribute_;
  bool stop_at_close_ = false;
  enum class AccessorStage : std::uint8_t { none, after_call, dot };
  AccessorStage accessor_stage_ = AccessorStage::none;
  std::uint32_t accessor_rule_ = 0;
  enum class PipeStage : std::uint8_t { none, literal, bar };
  PipeStage pipe_stage_ = PipeStage::none;
  struct PipeLiteral {
    const char* start = nullptr;
    const char* end = nullptr;
    const char* content = nullptr;
    const char* content_end = nullptr;
  };
  PipeLiteral pipe_literal_;
};

// A Vue or Svelte component: the code of its `<script>` blocks, and in the rest (its template)
// the code of its expressions: Vue's `{{ }}` and directive values (`:title`, `v-bind:`,
// `@click`, `v-if`, `#slot`) and the keys of key directives (`v-t="'key'"`); Svelte's `{ }` in
// text, as attributes and inside attribute values; for both the attribute rules' values
// (`<i18n-t keypath>`). HTML comments, `<style>` and `<i18n>` blocks and plain text and
// attributes hold none.
class MarkupReader {
 public:
  MarkupReader(std::string_view text, const UsageRules& rules) noexcept
      : text_(text),
        p_(text.data()),
        end_(text.data() + text.size()),
        rules_(rules),
        svelte_(rules.svelte),
        angular_(rules.angular) {}

  Vector<Usage> run() {
    while (p_ < end_) {
      const char* next = find_either(p_, '<', '{');
      if (next == nullptr) break;
      p_ = next;
      if (*p_ == '{') {
        if (svelte_) {
          read_brace();
        } else if (starts_with("{{")) {
          read_mustache();
        } else {
          ++p_;
        }
      } else if (starts_with("<!--")) {
        const char* start = p_;
        skip_past("-->", 4);
        if (rules_.key_comments) note_key_comment(start);
      } else if (starts_with("</template")) {
        if (template_depth_ > 0) --template_depth_;
        p_ += 10;
      } else if (end_ - p_ >= 2 && is(p_[1], kIdentStart)) {
        read_tag();
      } else {
        ++p_;
      }
    }
    return std::move(out_);
  }

 private:
  const char* find_either(const char* from, char a, char b) const noexcept {
    for (const char* q = from; q < end_; ++q) {
      if (*q == a || *q == b) return q;
    }
    return nullptr;
  }

  bool starts_with(std::string_view prefix) const noexcept {
    return static_cast<std::size_t>(end_ - p_) >= prefix.size() &&
           std::string_view(p_, prefix.size()) == prefix;
  }

  // The first `needle` at or after `from`, or the end.
  const char* find(const char* from, std::string_view needle) const noexcept {
    const std::size_t at = text_.find(needle, static_cast<std::size_t>(from - text_.data()));
    return at == std::string_view::npos ? end_ : text_.data() + at;
  }

  // An HTML comment [start, p_) that may declare keys used.
  void note_key_comment(const char* start) {
    const bool closed = p_ - start >= 7 && std::string_view(p_ - 3, 3) == "-->";
    if (std::optional<String> declared = declared_keys(start + 4, closed ? p_ - 3 : p_)) {
      Usage usage;
      usage.rule = literal_rule(rules_) + 1;
      usage.start = static_cast<std::uint32_t>(start - text_.data());
      usage.end = static_cast<std::uint32_t>(p_ - text_.data());
      usage.key = std::move(*declared);
      out_.push_back(std::move(usage));
    }
  }

  void skip_past(std::string_view needle, std::size_t from) noexcept {
    const char* at = find(p_ + from, needle);
    p_ = at == end_ ? end_ : at + needle.size();
  }

  void read_code(const char* from, const char* to, bool jsx, std::int64_t key_rule = -1) {
    UsageRules rules = rules_;
    rules.jsx = jsx;
    Reader reader(text_, from, to, rules);
    if (key_rule >= 0) reader.read_as_key(static_cast<std::uint32_t>(key_rule));
    for (Usage& usage : reader.run()) out_.push_back(std::move(usage));
  }

  // Svelte: the code of `{ }` from its `{`, up to and past its `}`. A block's end (`{/if}`) holds
  // none (and its `/` is no regular expression).
  void read_brace() {
    if (end_ - p_ >= 2 && p_[1] == '/') {
      const void* close = std::memchr(p_, '}', static_cast<std::size_t>(end_ - p_));
      p_ = close != nullptr ? static_cast<const char*>(close) + 1 : end_;
      return;
    }
    UsageRules rules = rules_;
    rules.jsx = false;
    Reader reader(text_, p_ + 1, end_, rules);
    reader.read_as_hole();
    for (Usage& usage : reader.run()) out_.push_back(std::move(usage));
    p_ = reader.position();
  }

  void read_mustache() {
    const char* code = p_ + 2;
    const char* close = find(code, "}}");
    read_code(code, close, false);
    p_ = close == end_ ? end_ : close + 2;
  }

  static bool is_attribute_name(char c) noexcept {
    return !is(c, kSpace) && c != '=' && c != '>' && c != '/' && c != '"' && c != '\'';
  }

  std::int64_t attribute_rule(std::string_view element, std::string_view attribute) const noexcept {
    for (std::size_t i = 0; i < rules_.attributes.size(); ++i) {
      if (rules_.attributes[i].element == element && rules_.attributes[i].attribute == attribute) {
        return static_cast<std::int64_t>(rules_.calls.size() + i);
      }
    }
    return -1;
  }

  std::int64_t directive_rule(std::string_view attribute) const noexcept {
    for (std::size_t i = 0; i < rules_.directives.size(); ++i) {
      if (rules_.directives[i] == attribute) {
        return static_cast<std::int64_t>(rules_.calls.size() + rules_.attributes.size() + i);
      }
    }
    return -1;
  }

  bool is_code_attribute(std::string_view name) const noexcept {
    if (name.empty()) return false;
    if (angular_) {
      return name[0] == '[' || name[0] == '(' || name[0] == '*' || name.substr(0, 5) == "bind-" ||
             name.substr(0, 3) == "on-";
    }
    return name[0] == ':' || name[0] == '@' || name[0] == '#' ||
           (name.size() > 2 && name.substr(0, 2) == "v-");
  }

  // A tag from its `<`, up to its `>`: its attributes, and what a `<script>`, `<style>` or
  // `<i18n>` block holds.
  void read_tag() {
    const char* name_start = ++p_;
    while (p_ < end_ && (is(*p_, kIdentPart) || *p_ == '-' || *p_ == ':' || *p_ == '.')) ++p_;
    const std::string_view element(name_start, static_cast<std::size_t>(p_ - name_start));
    bool typescript = false;
    while (p_ < end_) {
      while (p_ < end_ && is(*p_, kSpace)) ++p_;
      if (p_ >= end_ || *p_ == '>') break;
      if (svelte_ && *p_ == '{') {  // `{name}`, `{...props}`
        read_brace();
        continue;
      }
      if (!is_attribute_name(*p_)) {
        ++p_;
        continue;
      }
      const char* attribute_start = p_;
      while (p_ < end_ && is_attribute_name(*p_)) ++p_;
      const std::string_view attribute(attribute_start,
                                       static_cast<std::size_t>(p_ - attribute_start));
      const char* q = p_;
      while (q < end_ && is(*q, kSpace)) ++q;
      if (q >= end_ || *q != '=') continue;
      ++q;
      while (q < end_ && is(*q, kSpace)) ++q;
      const char* value = q;
      const char* value_end = q;
      if (svelte_ && q < end_ && *q == '{') {
        p_ = q;
        read_brace();
        continue;
      }
      if (q < end_ && (*q == '"' || *q == '\'')) {
        const char quote = *q;
        value = q + 1;
        value_end = value;
        while (value_end < end_ && *value_end != quote) {
          if (svelte_ && *value_end == '{') {  // `title="Hi {name}"`: the quote may stand inside
            p_ = value_end;
            read_brace();
            value_end = p_;
          } else {
            ++value_end;
          }
        }
        p_ = value_end < end_ ? value_end + 1 : end_;
      } else {
        while (value_end < end_ && !is(*value_end, kSpace) && *value_end != '>') ++value_end;
        p_ = value_end;
      }
      const std::string_view text(value, static_cast<std::size_t>(value_end - value));
      if (element == "script" && attribute == "lang") typescript = text == "ts";
      const bool code = is_code_attribute(attribute) || directive_rule(attribute) >= 0;
      if (const std::int64_t rule = attribute_rule(element, attribute); rule >= 0) {
        Usage usage;
        usage.rule = static_cast<std::uint32_t>(rule);
        usage.start = static_cast<std::uint32_t>(value - text_.data() - (value != q ? 1 : 0));
        usage.end = static_cast<std::uint32_t>(p_ - text_.data());
        usage.key.assign(text);
        out_.push_back(std::move(usage));
      } else if (rules_.literals && value != q && value_end < end_ && !code &&
                 !(svelte_ && text.find('{') != std::string_view::npos)) {
        Usage usage;  // a plain quoted value, which a component may translate as a key
        usage.rule = literal_rule(rules_);
        usage.start = static_cast<std::uint32_t>(q - text_.data());
        usage.end = static_cast<std::uint32_t>(p_ - text_.data());
        usage.key.assign(text);
        out_.push_back(std::move(usage));
      } else if (svelte_) {
        continue;  // its code was read above
      } else if (const std::int64_t key = directive_rule(attribute); key >= 0) {
        read_code(value, value_end, false, key);
      } else if (is_code_attribute(attribute)) {
        read_code(value, value_end, false);
      }
    }
    if (p_ < end_) ++p_;  // the `>`
    if (element == "template") ++template_depth_;
    if (element == "script") {
      const char* close = find(p_, "</script");
      read_code(p_, close, !typescript);
      p_ = close;
    } else if (element == "style" || (element == "i18n" && template_depth_ == 0)) {
      p_ = find(p_, element == "style" ? "</style" : "</i18n");  // a block of messages, not code
    }
  }

  std::string_view text_;
  const char* p_;
  const char* end_;
  const UsageRules& rules_;
  Vector<Usage> out_;
  bool svelte_;
  bool angular_;
  std::uint32_t template_depth_ = 0;
};

// Lines and byte columns of the starts, which are in ascending order.
void fill_lines(std::string_view text, std::span<Usage> usages) noexcept {
  std::uint32_t line = 1;
  std::size_t line_start = 0;
  std::size_t at = 0;
  for (Usage& usage : usages) {
    while (at < usage.start) {
      const void* nl = std::memchr(text.data() + at, '\n', usage.start - at);
      if (nl == nullptr) break;
      at = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
      ++line;
      line_start = at;
    }
    at = usage.start;
    usage.line = line;
    usage.col = static_cast<std::uint32_t>(usage.start - line_start + 1);
  }
}

bool is_message_name_byte(char c) noexcept {
  return (is(c, kIdentPart) && static_cast<unsigned char>(c) < 0x80 && c != '$') || c == '@';
}

// `__MSG_name__` placeholders, in text order.
Vector<Usage> find_message_names(std::string_view text) {
  constexpr std::string_view opening = "__MSG_";
  Vector<Usage> usages;
  std::size_t at = text.find(opening);
  while (at != std::string_view::npos) {
    const std::size_t name = at + opening.size();
    std::size_t end = name;
    while (end < text.size() && is_message_name_byte(text[end])) ++end;
    // The run ends in `__` after a name of one byte or more.
    if (end - name >= 3 && text.substr(end - 2, 2) == "__") {
      Usage usage;
      usage.start = static_cast<std::uint32_t>(at);
      usage.end = static_cast<std::uint32_t>(end);
      usage.key.assign(text.substr(name, end - 2 - name));
      usages.push_back(std::move(usage));
    }
    at = text.find(opening, std::max(end, at + 1));
  }
  return usages;
}

// A literal that is a key slot's own (it starts where a usage of a rule does) is that usage
// alone. Usages are in the order of their starts.
void drop_keyed_literals(Vector<Usage>& usages, std::uint32_t literal) {
  const auto keyed_at = [&](std::size_t i, std::uint32_t start) {
    return i < usages.size() && usages[i].start == start && usages[i].rule < literal;
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < usages.size(); ++i) {
    const std::uint32_t start = usages[i].start;
    if (usages[i].rule == literal &&
        ((i > 0 && keyed_at(i - 1, start)) || keyed_at(i + 1, start))) {
      continue;
    }
    if (kept != i) usages[kept] = std::move(usages[i]);
    ++kept;
  }
  usages.resize(kept);
}

}  // namespace

Vector<Usage> find_usages(std::string_view text, const UsageRules& rules) {
  const bool markup = rules.vue || rules.svelte || rules.angular;
  Vector<Usage> usages = rules.message_names ? find_message_names(text)
                         : markup            ? MarkupReader(text, rules).run()
                                             : Reader(text, rules).run();
  std::stable_sort(usages.begin(), usages.end(),
                   [](const Usage& a, const Usage& b) { return a.start < b.start; });
  if (rules.literals) drop_keyed_literals(usages, literal_rule(rules));
  fill_lines(text, usages);
  return usages;
}

void fill_unit_offsets(std::string_view text, std::span<Usage> usages) {
  // Offsets are converted in ascending order, one pass over the text.
  Vector<std::pair<std::uint32_t, std::uint32_t*>> at;
  at.reserve(usages.size() * 2);
  for (Usage& usage : usages) {
    at.emplace_back(usage.start, &usage.unit_start);
    at.emplace_back(usage.end, &usage.unit_end);
  }
  std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Utf16Offsets offsets(text.data(), false);
  for (auto& [byte, unit] : at) {
    *unit = static_cast<std::uint32_t>(offsets.offset_of(text.data() + byte));
  }
}

}  // namespace msgscan::usage

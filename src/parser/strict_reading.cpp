#include "parser/strict_reading.h"

#include <array>

#include "parser/control_bytes.h"
#include "parser/json_escape.h"

namespace msgscan {
namespace {

// A plain reader over the text; positions are indices.
class Reader {
 public:
  explicit Reader(std::string_view text) noexcept : text_(text) {}

  std::size_t skip_space(std::size_t at) const noexcept {
    std::uint64_t controls = 0;
    return skip_space(at, controls);
  }
  // The same, counting the tabs, line feeds and carriage returns passed.
  std::size_t skip_space(std::size_t at, std::uint64_t& controls) const noexcept {
    while (at < text_.size() && is_json_space(text_[at])) {
      controls += text_[at] != ' ' ? 1 : 0;
      ++at;
    }
    return at;
  }
  bool at_end(std::size_t at) const noexcept { return at >= text_.size(); }
  char at(std::size_t i) const noexcept { return text_[i]; }

  // The escape whose backslash is at i (inside a string that runs on at least to i + 1): the
  // index just past it, or nothing when JSON has no such escape or it is a surrogate without its
  // other half (which JSON has, but UTF-8 cannot hold). The decoding of values reads escapes the
  // same way (parser/json_escape.h) and accepts more.
  std::optional<std::size_t> escape(std::size_t i) const noexcept {
    const char* const begin = text_.data();
    const JsonEscape read = read_json_escape(begin + i, begin + text_.size());
    if (read.meaning == JsonEscape::Meaning::unreadable || !read.json) return std::nullopt;
    return static_cast<std::size_t>(read.next - begin);
  }

  // Strictly, the string whose opening quote is at i: the index just past its closing quote, or
  // where and why it departs.
  struct StringEnd {
    std::size_t next = 0;
    std::optional<DeparturePoint> departure;
  };
  StringEnd string(std::size_t i) const noexcept {
    for (std::size_t at = i + 1;; ++at) {
      if (at >= text_.size()) return {0, DeparturePoint{text_.size(), Departure::unexpected_end}};
      const char c = text_[at];
      if (c == '"') return {at + 1, std::nullopt};
      if (static_cast<unsigned char>(c) < 0x20) {
        return {0, DeparturePoint{at, Departure::control_character}};
      }
      if (c != '\\') continue;
      if (at + 1 >= text_.size())
        return {0, DeparturePoint{text_.size(), Departure::unexpected_end}};
      const std::optional<std::size_t> past = escape(at);
      if (!past) {
        const char* const backslash = text_.data() + at;
        const bool lone = json_lone_surrogate(backslash, text_.data() + text_.size()).has_value();
        return {0, DeparturePoint{at, lone ? Departure::lone_surrogate : Departure::bad_escape}};
      }
      at = *past - 1;
    }
  }

  // The contents [begin, end) of a string that recognition found with a backslash, read as
  // strictly as any other string: it must close at the same quote, with nothing departing.
  bool escaped(std::size_t begin, std::size_t end) const noexcept {
    const StringEnd read = string(begin - 1);
    return !read.departure && read.next == end + 1;
  }

 private:
  std::string_view text_;
};

DeparturePoint at_point(std::size_t offset, Departure reason) noexcept {
  return {offset, reason};
}

}  // namespace

StrictReading::StrictReading(std::string_view text, std::size_t bom) noexcept
    : text_(text), bom_(bom) {
  const Reader read(text);
  const std::size_t brace = read.skip_space(bom, controls_);
  if (read.at_end(brace) || read.at(brace) != '{') {
    found_ = at_point(brace, Departure::not_an_object);
    return;
  }
  resume_ = brace + 1;
}

bool StrictReading::escaped(std::string_view string) const noexcept {
  const auto begin = static_cast<std::size_t>(string.data() - text_.data());
  return Reader(text_).escaped(begin, begin + string.size());
}

void StrictReading::depart() noexcept {
  found_ = departure_after_resume();
}

void StrictReading::finish(const ByteTally& whole) noexcept {
  if (found_) return;
  if (!closed_) {
    found_ = departure_after_resume();
    return;
  }
  // Every control character of the text must be one that the entries passed between tokens.
  if (!accounted_for(whole)) found_ = walk(resume_from_start());
}

bool StrictReading::accounted_for(const ByteTally& tally) const noexcept {
  return tally.controls == controls_;
}

// The text before resume_ is well formed when everything in it was accounted for; otherwise the
// first departure lies in a key or value before it, and the walk starts over.
std::optional<DeparturePoint> StrictReading::departure_after_resume() const noexcept {
  if (accounted_for(tally_json_bytes(text_.substr(0, resume_)))) {
    return walk({resume_, comma_, after_comma_});
  }
  return walk(resume_from_start());
}

StrictReading::Resume StrictReading::resume_from_start() const noexcept {
  const Reader read(text_);
  return {read.skip_space(bom_) + 1, 0, false};  // past the brace, which the constructor found
}

std::optional<DeparturePoint> StrictReading::walk(Resume from) const noexcept {
  const Reader read(text_);
  std::size_t at = from.at;
  bool after_comma = from.after_comma;
  std::size_t comma = from.comma;
  for (;;) {
    at = read.skip_space(at);
    if (read.at_end(at)) return at_point(at, Departure::unexpected_end);
    if (read.at(at) == '}') {
      if (after_comma) return at_point(comma, Departure::skipped_text);
      at = read.skip_space(at + 1);
      if (!read.at_end(at)) return at_point(at, Departure::skipped_text);
      return std::nullopt;
    }
    if (read.at(at) != '"') return at_point(at, Departure::skipped_text);
    Reader::StringEnd key = read.string(at);
    if (key.departure) return key.departure;
    at = read.skip_space(key.next);
    if (read.at_end(at)) return at_point(at, Departure::unexpected_end);
    if (read.at(at) != ':') return at_point(at, Departure::skipped_text);
    at = read.skip_space(at + 1);
    if (read.at_end(at)) return at_point(at, Departure::unexpected_end);
    if (read.at(at) != '"') return at_point(at, Departure::not_a_string);
    Reader::StringEnd value = read.string(at);
    if (value.departure) return value.departure;
    at = read.skip_space(value.next);
    if (read.at_end(at)) return at_point(at, Departure::unexpected_end);
    if (read.at(at) == ',') {
      comma = at;
      after_comma = true;
      ++at;
      continue;
    }
    if (read.at(at) != '}') return at_point(at, Departure::skipped_text);
    after_comma = false;
  }
}

}  // namespace msgscan

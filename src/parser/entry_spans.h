#pragma once
// Every entry of a catalogue as the places where it stands, for a caller that slices keys and
// values out of its own copy of the text (JavaScript's, indexed in UTF-16 code units).
//
// The entries are exactly those of the record path (open_document, read_entry over the text's
// UTF-8 form): the same recognition, the same decoding, the same stop at the first entry that
// cannot be read or decoded, but for one: a value with a `\u` escape of a lone surrogate, which
// JSON has, is kept with U+FFFD for it (the record path stops there). Only the output differs: no
// text is copied for a key or a value without escapes; the caller gets the token ranges, the line
// and column, and the decoded text of each value that holds a backslash.
//
// Two sources: UTF-8 bytes (a file), whose byte offsets are turned into unit offsets; and UTF-16
// units, scanned through their narrowed bytes (parser/utf16_narrowing.h), whose offsets are unit
// offsets already and whose byte columns are counted from the units.

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "parser/entries.h"
#include "parser/escape_decoding.h"
#include "parser/strict_reading.h"
#include "parser/unit_escape_decoding.h"
#include "parser/utf16_narrowing.h"
#include "util/growable_buffer.h"
#include "util/result.h"
#include "util/shared_text.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"
#include "util/vector.h"

namespace msgscan {

// One entry. Ranges are in UTF-16 code units, each covering its token with both quotes, end
// exclusive; line and col as in ParsedEntry (the value's opening quote, 1-based, byte column,
// low 32 bits).
struct EntrySpan {
  std::uint32_t key_start = 0;
  std::uint32_t key_end = 0;
  std::uint32_t value_start = 0;
  std::uint32_t value_end = 0;
  std::uint32_t line = 0;
  std::uint32_t col = 0;
};

// The first place where the text departs from a flat JSON catalogue (strict_reading.h), in the
// entries' conventions: offset in UTF-16 units, line, byte column.
struct ScanProblem {
  std::uint32_t offset = 0;
  std::uint32_t line = 0;
  std::uint32_t col = 0;
  Departure reason = Departure::skipped_text;
};

// How a scan ended: whether the visitor stopped it, whether memory for a decoded value ran out
// (the scan stopped there), and where the text departs, if it does (neither stopped nor out of
// memory).
struct ScanEnd {
  bool stopped = false;
  bool out_of_memory = false;
  std::optional<ScanProblem> problem;
};

namespace entry_spans_detail {

// The line feeds before `offset`, and where the line that holds it starts. The text before a
// departure is well formed, so it has no line feed inside a string: all of them are counted.
struct LinePlace {
  std::uint64_t line = 1;
  std::size_t start = 0;
};
inline LinePlace line_place(std::string_view scanned, std::size_t offset) noexcept {
  LinePlace place;
  const char* const base = scanned.data();
  const char* at = base;
  const char* const end = base + offset;
  while (at < end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found) + 1;
    ++place.line;
  }
  place.start = static_cast<std::size_t>(at - base);
  return place;
}

// The first of two departures in text order.
inline const std::optional<DeparturePoint>& earlier(
    const std::optional<DeparturePoint>& a, const std::optional<DeparturePoint>& b) noexcept {
  if (!a) return b;
  return b && b->offset < a->offset ? b : a;
}

// The recognition loop every source shares. Source gives span(entry), decode(entry) (a
// Source::Decoded, handed to the visitor by address), key_departure(entry) (a key that reads as
// another text would) and problem(departure).
template <class Source, class Visit>
ScanEnd run(std::string_view scanned, std::size_t bom, const ByteTally& tally, Source& source,
            Visit& visit) {
  StrictReading strict(scanned, bom);
  std::optional<DeparturePoint> key_departure;  // the first entry's whose key has one
  ScanCursor cursor = open_document(scanned);
  while (has_more(cursor)) {
    const std::optional<RecognisedEntry> entry = recognise_entry(cursor);
    if (!entry) break;
    // The key departs where it does, whether or not its value can be read.
    if (!key_departure) key_departure = source.key_departure(*entry);
    std::optional<typename Source::Decoded> decoded;
    if (entry->has_escape) {
      Result<typename Source::Decoded, DecodeFailure> value = source.decode(*entry);
      // A lone surrogate's escape is JSON's, and the strict reading reports it: the entry is
      // kept, with U+FFFD for it, where the record path stops.
      if (!value.ok() && value.error() == DecodeFailure::unreadable) {
        value = source.decode_lone_replaced(*entry);
      }
      if (!value.ok()) {
        if (value.error() == DecodeFailure::out_of_memory) return {false, true, std::nullopt};
        break;
      }
      decoded = std::move(value.value());
    }
    strict.entry(*entry);
    if (!visit(source.span(*entry), decoded ? &*decoded : nullptr))
      return {true, false, std::nullopt};
  }
  strict.finish(tally);
  const std::optional<DeparturePoint>& first = earlier(strict.departure(), key_departure);
  if (!first) return {};
  return {false, false, source.problem(*first)};
}

// Locations of an entry's quotes in the scanned text.
inline const char* key_open(const RecognisedEntry& e) noexcept {
  return e.key.data() - 1;
}
inline const char* key_close(const RecognisedEntry& e) noexcept {
  return e.key.data() + e.key.size();
}
inline const char* value_open(const RecognisedEntry& e) noexcept {
  return e.value.data() - 1;
}
inline const char* value_close(const RecognisedEntry& e) noexcept {
  return e.value.data() + e.value.size();
}

class Utf8Source {
 public:
  using Decoded = SharedText;

  Utf8Source(std::string_view text, bool ascii) noexcept
      : text_(text), offsets_(text.data(), ascii) {}

  ScanProblem problem(const DeparturePoint& at) const noexcept {
    const LinePlace place = line_place(text_, at.offset);
    const char* const base = text_.data();
    return {static_cast<std::uint32_t>(utf16_length(base, base + at.offset)),
            static_cast<std::uint32_t>(place.line),
            static_cast<std::uint32_t>(at.offset - place.start + 1), at.reason};
  }

  EntrySpan span(const RecognisedEntry& e) noexcept {
    return {unit(key_open(e)),
            unit(key_close(e) + 1),
            unit(value_open(e)),
            unit(value_close(e) + 1),
            static_cast<std::uint32_t>(e.line),
            static_cast<std::uint32_t>(e.col)};
  }
  static Result<SharedText, DecodeFailure> decode(const RecognisedEntry& e) noexcept {
    return try_decode_escapes(e.value);
  }
  static Result<SharedText, DecodeFailure> decode_lone_replaced(const RecognisedEntry& e) noexcept {
    return try_decode_escapes_lone_replaced(e.value);
  }
  // Well-formed UTF-8 holds no surrogate.
  static std::optional<DeparturePoint> key_departure(const RecognisedEntry&) noexcept {
    return std::nullopt;
  }

 private:
  std::uint32_t unit(const char* location) noexcept {
    return static_cast<std::uint32_t>(offsets_.offset_of(location));
  }
  std::string_view text_;
  Utf16Offsets offsets_;
};

class Utf16Source {
 public:
  using Decoded = SharedText;

  Utf16Source(std::u16string_view units, const char* narrowed, bool ascii,
              bool lone_surrogates) noexcept
      : units_(units.data()),
        narrowed_(narrowed),
        size_(units.size()),
        ascii_(ascii),
        lone_surrogates_(lone_surrogates) {}

  ScanProblem problem(const DeparturePoint& at) const noexcept {
    const LinePlace place = line_place({narrowed_, size_}, at.offset);
    return {static_cast<std::uint32_t>(at.offset), static_cast<std::uint32_t>(place.line),
            static_cast<std::uint32_t>(
                utf8_length({units_ + place.start, at.offset - place.start}) + 1),
            at.reason};
  }

  EntrySpan span(const RecognisedEntry& e) noexcept {
    const auto index = [&](const char* location) {
      return static_cast<std::uint64_t>(location - narrowed_);
    };
    const std::uint64_t quote = index(value_open(e));
    return {static_cast<std::uint32_t>(index(key_open(e))),
            static_cast<std::uint32_t>(index(key_close(e)) + 1),
            static_cast<std::uint32_t>(quote),
            static_cast<std::uint32_t>(index(value_close(e)) + 1),
            static_cast<std::uint32_t>(e.line),
            static_cast<std::uint32_t>(byte_column(quote + 1 - e.col, quote))};
  }

  // A key with a lone surrogate reads as U+FFFD there, as parseJson reads it, so that two
  // different keys can read the same: it departs at its opening quote. Only a text whose
  // narrowing saw a lone surrogate has its keys looked at.
  std::optional<DeparturePoint> key_departure(const RecognisedEntry& e) const noexcept {
    if (!lone_surrogates_) [[likely]] {
      return std::nullopt;
    }
    const char16_t* const begin = units_ + (e.key.data() - narrowed_);
    if (!holds_lone_surrogate({begin, e.key.size()})) return std::nullopt;
    return DeparturePoint{static_cast<std::size_t>(key_open(e) - narrowed_),
                          Departure::lone_surrogate};
  }

  // The value's units in UTF-8, then decoded: the bytes the record path decodes.
  Result<SharedText, DecodeFailure> decode(const RecognisedEntry& e) noexcept {
    return decode_utf8(e, try_decode_escapes);
  }
  // The same, lone surrogate escapes read as U+FFFD.
  Result<SharedText, DecodeFailure> decode_lone_replaced(const RecognisedEntry& e) noexcept {
    return decode_utf8(e, try_decode_escapes_lone_replaced);
  }

 protected:
  // The 1-based byte column of the unit at `quote` on the line that starts at `line_start`.
  // Entries come in text order, so one on the same line as the last resumes where it stopped:
  // a one-line catalogue is counted once, not once per entry.
  std::uint64_t byte_column(std::uint64_t line_start, std::uint64_t quote) noexcept {
    if (ascii_) return quote - line_start + 1;
    if (line_start != line_start_ || quote < counted_to_) {
      line_start_ = line_start;
      counted_to_ = line_start;
      bytes_ = 0;
    }
    // In most catalogues what stands before a value on its line (the key) is ASCII: one byte a
    // unit, told from the narrowed bytes, which recognition has just read.
    const auto count = static_cast<std::size_t>(quote - counted_to_);
    bytes_ += ascii_before(counted_to_, quote) ? count : utf8_length({units_ + counted_to_, count});
    counted_to_ = quote;
    return bytes_ + 1;
  }

  // Whether the narrowed bytes in [from, to) are ASCII, a vector at a time, the last vector ending
  // at `to`. That one may reach back before `from`, so the answer may be false for ASCII bytes
  // (the caller then counts the units): never true for others.
  bool ascii_before(std::uint64_t from, std::uint64_t to) const noexcept {
    using Bytes = simd::NativeLanes::Bytes;
    constexpr std::size_t block = Bytes::size;
    if (to < block) {
      for (; from < to; ++from) {
        if (static_cast<unsigned char>(narrowed_[from]) >= 0x80) return false;
      }
      return true;
    }
    Bytes any = Bytes::splat(0);
    for (; from + block < to; from += block) any = any | Bytes::load(narrowed_ + from);
    any = any | Bytes::load(narrowed_ + to - block);
    return !any.any_high_bit();
  }

  template <class Decode>
  Result<SharedText, DecodeFailure> decode_utf8(const RecognisedEntry& e, Decode decode) noexcept {
    const auto begin = static_cast<std::size_t>(e.value.data() - narrowed_);
    const std::span<const char16_t> value(units_ + begin, e.value.size());
    if (!utf8_.try_resize(value.size() * utf8_bytes_per_unit)) return DecodeFailure::out_of_memory;
    const Utf8Conversion converted = utf16_to_utf8(value, utf8_.data());
    return decode({utf8_.data(), converted.size});
  }

  static bool holds_lone_surrogate(std::u16string_view units) noexcept {
    for (std::size_t i = 0; i < units.size(); ++i) {
      const char16_t unit = units[i];
      if (unit < 0xD800 || unit > 0xDFFF) continue;
      if (unit > 0xDBFF || i + 1 == units.size() || units[i + 1] < 0xDC00 ||
          units[i + 1] > 0xDFFF) {
        return true;
      }
      ++i;  // the pair's low half
    }
    return false;
  }

  const char16_t* units_;
  const char* narrowed_;
  std::size_t size_;
  bool ascii_;
  bool lone_surrogates_;
  std::uint64_t line_start_ = UINT64_MAX;
  std::uint64_t counted_to_ = 0;
  std::uint64_t bytes_ = 0;
  GrowableBuffer<char> utf8_;  // a decoded value's UTF-8, reused
};

// The same entries, each decoded value as UTF-16 units (decode_unit_escapes) in a buffer reused
// from value to value: the view holds until the next entry.
class Utf16UnitSource : public Utf16Source {
 public:
  using Decoded = std::u16string_view;
  using Utf16Source::Utf16Source;

  Result<std::u16string_view, DecodeFailure> decode(const RecognisedEntry& e) noexcept {
    const auto begin = static_cast<std::size_t>(e.value.data() - narrowed_);
    const std::span<const char16_t> value(units_ + begin, e.value.size());
    if (!decoded_.try_resize(value.size())) return DecodeFailure::out_of_memory;
    const UnitDecoding d = decode_unit_escapes(value, e.value, lone_surrogates_, decoded_.data());
    if (d.outcome == UnitDecoding::Outcome::decoded) {
      return std::u16string_view(decoded_.data(), d.size);
    }
    if (d.outcome == UnitDecoding::Outcome::unreadable) return DecodeFailure::unreadable;
    // By way of UTF-8, whose text is never longer in units than the value.
    return units_of(Utf16Source::decode(e));
  }
  Result<std::u16string_view, DecodeFailure> decode_lone_replaced(
      const RecognisedEntry& e) noexcept {
    return units_of(Utf16Source::decode_lone_replaced(e));
  }

 private:
  Result<std::u16string_view, DecodeFailure> units_of(
      Result<SharedText, DecodeFailure> text) noexcept {
    if (!text.ok()) return text.error();
    return std::u16string_view(decoded_.data(),
                               utf8_to_utf16(text.value().view(), decoded_.data()));
  }

  GrowableBuffer<char16_t> decoded_;
};

}  // namespace entry_spans_detail

// Calls visit(const EntrySpan&, const SharedText* decoded) for each entry in text order, with
// the decoded value when the value holds a backslash and null otherwise; visit returns false to
// stop. Memory for a decoded value that is not to be had stops the scan (out_of_memory; nothing
// is left allocated). Returns where the text departs from a flat JSON catalogue, unless the scan
// was stopped:
// the first departure of the strict reading, or, when it stands earlier, the opening quote of the
// first entry's key that holds a lone surrogate (UTF-16 units only; such a key reads as U+FFFD).
// Offsets past 32 bits are the caller's to rule out (a JavaScript string never has them).

// Over UTF-8 bytes, given their tally (parser/control_bytes.h), which also says whether they are
// all ASCII: offsets are then byte indices.
template <class Visit>
ScanEnd for_each_entry_span(std::string_view utf8, const ByteTally& tally, Visit&& visit) {
  entry_spans_detail::Utf8Source source(utf8, tally.ascii);
  const std::size_t bom = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  return entry_spans_detail::run(utf8, bom, tally, source, visit);
}

// Over UTF-16 units, given their narrowing (narrow_utf16).
template <class Visit>
ScanEnd for_each_entry_span(std::u16string_view units, std::string_view narrowed,
                            const NarrowedUnits& narrowing, Visit&& visit) {
  entry_spans_detail::Utf16Source source(units, narrowed.data(), narrowing.tally.ascii,
                                         narrowing.lone_surrogates);
  const std::size_t bom = !units.empty() && units[0] == u'\uFEFF' ? 1 : 0;
  return entry_spans_detail::run(narrowed, bom, narrowing.tally, source, visit);
}

// The same over UTF-16 units, for a caller that wants each decoded value as units: visit gets
// a const std::u16string_view* (into a buffer reused from value to value, so it holds until
// visit returns) in place of the SharedText.
template <class Visit>
ScanEnd for_each_entry_span_utf16(std::u16string_view units, std::string_view narrowed,
                                  const NarrowedUnits& narrowing, Visit&& visit) {
  entry_spans_detail::Utf16UnitSource source(units, narrowed.data(), narrowing.tally.ascii,
                                             narrowing.lone_surrogates);
  const std::size_t bom = !units.empty() && units[0] == u'\uFEFF' ? 1 : 0;
  return entry_spans_detail::run(narrowed, bom, narrowing.tally, source, visit);
}

}  // namespace msgscan

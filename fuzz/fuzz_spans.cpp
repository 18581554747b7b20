// The text scan over UTF-16 units against the record path over the same text's UTF-8 form.
//
// The input is read as UTF-8 where its sequences are whole, and every other byte becomes a lone
// surrogate (a high or a low one by its lowest bit), so that pairs, halves and every width of
// character reach the scan. For every input: the UTF-16 scan (through the narrowed units) gives
// as many entries as read_entry gives for the UTF-8 form, each with the same key, value, line
// and column once its units are converted as the host converts them (where read_entry stops at
// a lone surrogate's escape, the scan reads on with U+FFFD: read_entry is given the text with
// `\uFFFD` written over each such escape, which keeps every offset); and where the text has no
// lone surrogate, the scan of its UTF-8 bytes gives the very same spans and the same departure
// from a flat catalogue; a departure at a key with a lone surrogate is at a quote. The scan that
// decodes values straight from the units gives the same entries, values and departure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "parser/entries.h"
#include "parser/entry_spans.h"
#include "parser/json_escape.h"
#include "parser/utf16_narrowing.h"
#include "util/utf16_to_utf8.h"

namespace {

using msgscan_fuzz::check;
using Units = std::vector<char16_t, msgscan::Allocator<char16_t>>;

Units units_of(std::string_view bytes) {
  Units units;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC0 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF8 ? 4
                                             : 0;
    bool whole = length != 0 && bytes.size() - i >= length;
    std::uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      whole = (next & 0xC0) == 0x80;
      cp = cp << 6 | (next & 0x3F);
    }
    if (!whole || cp > 0x10FFFF) {
      units.push_back(static_cast<char16_t>((lead & 1) ? 0xDC00 + lead : 0xD800 + lead));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return units;
}

std::string utf8_of(std::u16string_view units) {
  std::string out(units.size() * msgscan::utf8_bytes_per_unit, '\0');
  out.resize(msgscan::utf16_to_utf8(units, out.data()).size);
  return out;
}

struct Seen {
  msgscan::EntrySpan span;
  std::string decoded;
  bool has_decoded;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Units units = units_of(msgscan_fuzz::as_text(data, size));
  const std::u16string_view view(units.data(), units.size());
  const std::string utf8 = utf8_of(view);
  const msgscan_fuzz::Bytes exact_utf8 = msgscan_fuzz::exact_copy(utf8);
  const std::string_view utf8_view(exact_utf8.data(), exact_utf8.size());
  check(msgscan::utf8_length(view) == utf8.size(), "utf8_length is the converted size");

  std::string reference(utf8_view);
  for (std::size_t i = 0; i + 1 < reference.size(); ++i) {
    if (reference[i] != '\\') continue;
    const char* const at = reference.data() + i;
    // A value's escapes are read inside the value: one that a high surrogate's reading would run
    // past ends at the closing quote among the two bytes it skips.
    const char* end = reference.data() + reference.size();
    if (end - at > 6 && at[6] == '"') {
      end = at + 6;
    } else if (end - at > 7 && at[7] == '"' && at[6] != '\\') {
      end = at + 7;
    }
    const msgscan::JsonEscape escape = msgscan::read_json_escape(at, end);
    if (escape.meaning != msgscan::JsonEscape::Meaning::unreadable) {
      i = static_cast<std::size_t>(escape.next - reference.data()) - 1;
    } else if (msgscan::json_lone_surrogate(at, end)) {
      reference.replace(i, 6, "\\uFFFD");
      i += 5;
    }
  }
  std::vector<msgscan::ParsedEntry> records;
  msgscan::ScanCursor cursor = msgscan::open_document(reference);
  while (msgscan::has_more(cursor)) {
    std::optional<msgscan::ParsedEntry> m = msgscan::read_entry(cursor);
    if (!m) break;
    records.push_back(std::move(*m));
  }

  msgscan_fuzz::Bytes narrowed(units.size());
  const msgscan::NarrowedUnits n = msgscan::narrow_utf16(view, narrowed.data());
  std::vector<Seen> seen;
  std::size_t index = 0;
  const msgscan::ScanEnd utf16_end = msgscan::for_each_entry_span(
      view, {narrowed.data(), narrowed.size()}, n,
      [&](const msgscan::EntrySpan& span, const msgscan::SharedText* decoded) {
        check(index < records.size(), "no more entries than read_entry gives");
        check(span.key_start < span.key_end && span.key_end <= span.value_start &&
                  span.value_start < span.value_end && span.value_end <= units.size(),
              "ranges in order, inside the text");
        check(view[span.key_start] == u'"' && view[span.key_end - 1] == u'"' &&
                  view[span.value_start] == u'"' && view[span.value_end - 1] == u'"',
              "ranges begin and end at quotes");
        const msgscan::ParsedEntry& record = records[index++];
        const std::size_t key_at = utf8_of(view.substr(0, span.key_start + 1)).size();
        check(
            utf8_of(view.substr(span.key_start + 1, span.key_end - span.key_start - 2)).size() ==
                    record.key.size() &&
                std::string_view(reference).substr(key_at, record.key.size()) == record.key.view(),
            "key as written");
        const std::string value =
            decoded != nullptr
                ? std::string(decoded->view())
                : utf8_of(view.substr(span.value_start + 1, span.value_end - span.value_start - 2));
        check(value == record.value.view(), "value decoded as read_entry decodes it");
        check(span.line == record.line && span.col == record.col, "line and byte column");
        seen.push_back(
            {span, decoded ? std::string(decoded->view()) : std::string(), decoded != nullptr});
        return true;
      });
  check(index == records.size(), "as many entries as read_entry gives");
  if (utf16_end.problem && utf16_end.problem->reason == msgscan::Departure::lone_surrogate) {
    const std::uint32_t at = utf16_end.problem->offset;
    check(at + 1 < units.size(), "a lone surrogate departs inside the text");
    const bool at_key = view[at] == u'"' && n.lone_surrogates;
    const bool at_escape = view[at] == u'\\' && view[at + 1] == u'u';
    check(at_key || at_escape,
          "a lone surrogate departs at a key's quote of a text that has one, or at an escape");
  }

  // The same scan with each decoded value made straight from the units.
  std::size_t u = 0;
  const msgscan::ScanEnd units_end = msgscan::for_each_entry_span_utf16(
      view, {narrowed.data(), narrowed.size()}, n,
      [&](const msgscan::EntrySpan& span, const std::u16string_view* decoded) {
        check(u < seen.size(), "the unit decoding gives no more entries");
        const Seen& other = seen[u++];
        check(span.key_start == other.span.key_start && span.value_end == other.span.value_end &&
                  span.line == other.span.line && span.col == other.span.col,
              "the unit decoding gives the same spans");
        check((decoded != nullptr) == other.has_decoded &&
                  (decoded == nullptr || utf8_of(*decoded) == other.decoded),
              "and the same decoded values, as units");
        return true;
      });
  check(u == seen.size(), "the unit decoding gives as many entries");
  check(units_end.problem.has_value() == utf16_end.problem.has_value() &&
            (!units_end.problem || units_end.problem->offset == utf16_end.problem->offset),
        "and the same departure");

  if (!n.lone_surrogates) {
    std::size_t k = 0;
    const msgscan::ScanEnd utf8_end = msgscan::for_each_entry_span(
        utf8_view, msgscan::tally_json_bytes(utf8_view),
        [&](const msgscan::EntrySpan& span, const msgscan::SharedText* decoded) {
          check(k < seen.size(), "the UTF-8 scan gives no more entries");
          const Seen& other = seen[k++];
          check(span.key_start == other.span.key_start && span.key_end == other.span.key_end &&
                    span.value_start == other.span.value_start &&
                    span.value_end == other.span.value_end && span.line == other.span.line &&
                    span.col == other.span.col,
                "the UTF-8 scan gives the same spans");
          check((decoded != nullptr) == other.has_decoded &&
                    (decoded == nullptr || decoded->view() == other.decoded),
                "and the same decoded values");
          return true;
        });
    check(k == seen.size(), "the UTF-8 scan gives as many entries");
    const auto& a = utf16_end.problem;
    const auto& b = utf8_end.problem;
    check(a.has_value() == b.has_value() && (!a || (a->offset == b->offset && a->line == b->line &&
                                                    a->col == b->col && a->reason == b->reason)),
          "both scans find the same departure at the same place");
  }
  return 0;
}

// The structured catalogue scan over any bytes whose UTF-8 sequences are whole.
//
// For every input: the tape is in text order, inside the text, its strings begin and end at
// quotes and its containers hold what follows them; every layout's messages are strings of the
// tape with valid paths; problems come in text order with at most one syntax problem, the last;
// positions agree with a plain count. Where the flat scan finds a complete flat catalogue, the
// structured scan read as flat finds no problem but duplicate names and the very same entries;
// where the structured scan finds a flat catalogue with no problem, so does the flat scan.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/layouts.h"
#include "fuzz_support.h"
#include "json/reader.h"
#include "json/tape_record.h"
#include "json/text_positions.h"
#include "parser/control_bytes.h"
#include "parser/entry_spans.h"
#include "record/catalog_record.h"
#include "record/record_writer.h"
#include "record/tape_record.h"
#include "util/utf16_offsets.h"

namespace {

using msgscan_fuzz::check;

// A token's link is read according to its kind: for an escaped string it indexes s.decoded, for a
// container it is the tape index just past everything held. With {"a":"b"} the object is token 0,
// its strings are tokens 1 and 2, and its link is 3, the size of the tape.
void check_tape(const msgscan::StructureScan& s, std::string_view text) {
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < s.tokens.size(); ++i) {
    const msgscan::Token& t = s.tokens[i];
    // Compared with the previous begin, not the previous end, because a container's range encloses
    // the tokens after it. The bounds tested here are also what keeps the byte reads of the string
    // case inside the text.
    check(t.begin >= previous && t.begin < t.end && t.end <= text.size(),
          "tokens in order, inside");
    previous = t.begin;
    switch (t.kind) {
      case msgscan::TokenKind::string:
        // The length test rejects a lone quote, where begin and end - 1 are the same byte and both
        // quote tests would pass.
        check(text[t.begin] == '"' && text[t.end - 1] == '"' && t.end - t.begin >= 2,
              "strings between quotes");
        check(!t.escaped || t.link < s.decoded.size(), "escaped strings decoded");
        break;
      case msgscan::TokenKind::object:
      case msgscan::TokenKind::array:
        check(t.link > i && t.link <= s.tokens.size(), "containers hold what follows them");
        // An empty container has a link of i + 1, so the body does not run for it.
        for (std::uint32_t k = i + 1; k < t.link; k = s.next(k)) {
          check(s.tokens[k].begin > t.begin && s.tokens[k].end <= t.end, "held inside");
        }
        break;
      case msgscan::TokenKind::scalar:
        break;
    }
  }
}

void check_layout(const msgscan::CatalogScan& scan, std::string_view text) {
  const auto& tokens = scan.structure.tokens;
  for (const msgscan::CatalogMessage& m : scan.messages) {
    check(m.value_token < tokens.size() && tokens[m.value_token].kind == msgscan::TokenKind::string,
          "messages are strings");
    check(m.path < scan.paths.size(), "messages have paths");
    // no_token marks a message without a description and is ruled out before the index is used.
    check(m.description_token == msgscan::no_token ||
              tokens[m.description_token].kind == msgscan::TokenKind::string,
          "descriptions are strings");
  }
  for (const msgscan::PathNode& node : scan.paths) {
    // A node without a parent has no depth to compare with; any other is tied to its parent, so a
    // parent at depth 2 needs a child at depth 3.
    check(node.parent == msgscan::no_token || scan.paths[node.parent].depth + 1 == node.depth,
          "paths one deeper than their parents");
  }
  for (std::size_t i = 0; i < scan.problems.size(); ++i) {
    const msgscan::CatalogFinding& p = scan.problems[i];
    check(p.offset <= text.size(), "problems inside the text");
    // Neighbours may share an offset; only a step backwards fails.
    check(i == 0 || scan.problems[i - 1].offset <= p.offset, "problems in text order");
    check(!msgscan::is_syntax_problem(p.reason) || i + 1 == scan.problems.size(),
          "one syntax problem at most, the last");
  }
  // Tested in both directions: a fault needs a syntax problem at the end of the list, and such a
  // problem needs a fault. The empty test guards back().
  check(scan.structure.fault.has_value() ==
            (!scan.problems.empty() && msgscan::is_syntax_problem(scan.problems.back().reason)),
        "the syntax fault is reported");
}

void check_positions(const msgscan::CatalogScan& scan, std::string_view text) {
  msgscan::TextPositions positions(text, msgscan::tally_json_bytes(text).ascii);
  // One plain count carried forward from message to message (they are in text order; a count
  // from the start for each one made the replay of every prefix of a catalogue quadratic twice).
  std::uint32_t units = 0;
  std::uint32_t line = 1;
  std::size_t line_start = 0;
  std::size_t counted = 0;
  for (const msgscan::CatalogMessage& m : scan.messages) {
    const std::uint32_t at = scan.structure.tokens[m.value_token].begin;
    const msgscan::TextPosition got = positions.at(at);
    if (at < counted) {
      units = 0;
      line = 1;
      line_start = 0;
      counted = 0;
    }
    for (; counted < at; ++counted) {
      const auto byte = static_cast<unsigned char>(text[counted]);
      if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
      if (byte == '\n') {
        ++line;
        line_start = counted + 1;
      }
    }
    check(got.offset == units && got.line == line && got.col == at - line_start + 1,
          "positions as a plain count gives them");
  }
}

// A record's words, and its header and descriptors checked against what the writer holds.
std::vector<std::uint32_t> written(const msgscan::record::RecordWriter& record,
                                   std::uint32_t kind) {
  namespace r = msgscan::record;
  std::vector<std::uint32_t> words(record.words());
  record.write(words.data());
  check(words[r::header::version] == r::record_version && words[r::header::kind] == kind &&
            words[r::header::status] == 0 && words[r::header::words] == words.size(),
        "the record's header names its version, kind, status and length");
  check(words[r::header::scalars] == r::kinds[kind].scalars.size() &&
            words[r::header::sections] == r::kinds[kind].sections.size() &&
            words[r::header::runs] == r::kinds[kind].runs.size(),
        "the record holds every scalar, section and run of its kind");
  // Each run's ends rise, and the last is its text's length in UTF-16 units.
  for (std::uint32_t i = 0; i < record.run_count(); ++i) {
    const std::span<const std::uint32_t> ends = record.run_ends(i);
    const r::RunText& text = record.run_text(i);
    const std::uint64_t units =
        text.encoding == r::Encoding::utf16 ? text.units.size()
        : text.encoding == r::Encoding::utf8
            ? msgscan::utf16_length(text.bytes.data(), text.bytes.data() + text.bytes.size())
            : text.bytes.size();
    check(std::is_sorted(ends.begin(), ends.end()) &&
              (ends.empty() ? units == 0 : ends.back() == units),
          "a run's texts end in order at its end");
  }
  return words;
}

// A section's rows among the record's words: its offset, and its count.
std::pair<std::uint32_t, std::uint32_t> rows_of(const std::vector<std::uint32_t>& words,
                                                std::uint32_t kind, std::uint32_t section) {
  namespace r = msgscan::record;
  const std::uint32_t* descriptor = words.data() + r::header::size + r::kinds[kind].scalars.size() +
                                    section * r::section_fields.size();
  check(descriptor[0] == section &&
            descriptor[1] == r::kinds[kind].sections[section].fields.size() &&
            descriptor[3] + std::uint64_t{descriptor[1]} * descriptor[2] <= words.size(),
        "a section's rows lie in the record");
  return {descriptor[3], descriptor[2]};
}

// The handed-over tape record: it holds the tape's tokens, every token's UTF-16 range lies in
// the text, and a reading stopped anywhere ends at or before that place.
void check_tape_record(const msgscan::StructureScan& s, std::string_view text, std::uint32_t stop) {
  namespace r = msgscan::record;
  using namespace msgscan::tape_field;
  const std::optional<msgscan::TapeRows> whole = msgscan::read_tape(text, msgscan::read_whole);
  check(whole.has_value(), "memory enough for a small text's record");
  const std::vector<std::uint32_t> words = written(r::tape::record(*whole), r::tape::kind);
  const auto [tokens_at, count] = rows_of(words, r::tape::kind, r::tape::tokens);
  check(count == s.tokens.size(), "the record holds the tape's tokens");
  const std::uint64_t units = msgscan::utf16_length(text.data(), text.data() + text.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t* token = words.data() + tokens_at + i * msgscan::tape_stride;
    check(token[begin] <= token[end] && token[end] <= units, "a token's range lies in the text");
    check(token[next] > i && token[next] <= count, "a token's next lies past it in the tape");
  }
  const std::optional<msgscan::TapeRows> stopped = msgscan::read_tape(text, stop);
  check(stopped.has_value(), "memory enough for a small text's record");
  const std::vector<std::uint32_t> stopped_words =
      written(r::tape::record(*stopped), r::tape::kind);
  const std::uint32_t* scalars = stopped_words.data() + r::header::size;
  const bool fault = scalars[r::scalar_index("tape", "fault")] == 1;
  // A stop inside a surrogate pair reads the pair whole.
  check(stop >= units || fault, "a reading stopped inside the text reports a fault");
  check(!fault || scalars[r::scalar_index("tape", "offset")] <=
                      std::min<std::uint64_t>(stop + 1ULL, units),
        "a stopped reading faults no later than its stop");
}

// The catalogue's record, keys made natively: a row for every message and problem, a key for
// every problem that names one and for every message whose flags say its key was made.
void check_catalog_record(const msgscan::CatalogScan& scan, std::string_view text) {
  namespace r = msgscan::record;
  msgscan::GrowableBuffer<std::uint32_t> messages, segments, decoded_ends, key_ends;
  msgscan::GrowableBuffer<char> decoded_bytes, key_bytes;
  r::CatalogRecord record(messages, segments, decoded_bytes, decoded_ends, key_bytes, key_ends);
  const bool ascii = msgscan::tally_json_bytes(text).ascii;
  check(record.write(text, ascii, ".", scan, false), "memory enough for a small text's record");
  const std::vector<std::uint32_t> words = written(record.record(), r::catalog::kind);
  const auto [messages_at, message_count] =
      rows_of(words, r::catalog::kind, r::catalog::message_rows);
  check(
      message_count == scan.messages.size() &&
          rows_of(words, r::catalog::kind, r::catalog::problem_rows).second == scan.problems.size(),
      "a row for every message and problem");
  std::size_t made = 0;
  for (std::uint32_t i = 0; i < message_count; ++i) {
    const std::uint32_t flags = words[messages_at + i * r::stride_of("catalog", "messages") +
                                      r::field_index("catalog", "messages", "flags")];
    made += (flags & r::message_flag("keyMade")) != 0;
  }
  std::size_t named = 0;
  for (const msgscan::CatalogFinding& p : scan.problems) named += p.path != msgscan::no_token;
  check(record.record().run_ends(r::catalog::message_keys).size() == made,
        "a made key for every message whose flags say so");
  check(record.record().run_ends(r::catalog::keys).size() == named,
        "a key for every problem that names one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = msgscan_fuzz::as_text(data, size);
  if (!msgscan_fuzz::utf8_sequences_whole(input)) return 0;
  const msgscan_fuzz::Bytes copy = msgscan_fuzz::exact_copy(input);
  const std::string_view text(copy.data(), copy.size());

  for (const auto choice : {msgscan::LayoutChoice::automatic, msgscan::LayoutChoice::nested,
                            msgscan::LayoutChoice::messages, msgscan::LayoutChoice::arb}) {
    std::optional<msgscan::CatalogScan> scanned = msgscan::scan_catalog(text, choice, ".");
    check(scanned.has_value(), "memory enough for a small text");
    const msgscan::CatalogScan& scan = *scanned;
    check_tape(scan.structure, text);
    check_layout(scan, text);
    if (choice == msgscan::LayoutChoice::automatic) {
      check_positions(scan, text);
      check_tape_record(scan.structure, text, static_cast<std::uint32_t>(size / 2));
    }
    check_catalog_record(scan, text);
  }

  // Against the flat scan.
  std::optional<msgscan::CatalogScan> scanned_flat =
      msgscan::scan_catalog(text, msgscan::LayoutChoice::flat, ".");
  check(scanned_flat.has_value(), "memory enough for a small text");
  const msgscan::CatalogScan& flat = *scanned_flat;
  check_layout(flat, text);
  std::vector<msgscan::EntrySpan> entries;
  const msgscan::ScanEnd end = msgscan::for_each_entry_span(
      text, msgscan::tally_json_bytes(text), [&](const msgscan::EntrySpan& span, const auto*) {
        entries.push_back(span);
        return true;
      });
  bool only_duplicates = true;
  for (const msgscan::CatalogFinding& p : flat.problems) {
    only_duplicates = only_duplicates && p.reason == msgscan::CatalogProblem::duplicate_key;
  }
  check(!end.problem || !only_duplicates,
        "a flat catalogue for the structured scan is one for the flat scan");
  if (end.problem) return 0;
  check(only_duplicates, "a complete flat catalogue has no problem but duplicate names");
  check(flat.messages.size() == entries.size(), "as many messages as entries");
  const bool ascii = msgscan::tally_json_bytes(text).ascii;
  msgscan::TextPositions positions(text, ascii);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const msgscan::Token& value = flat.structure.tokens[flat.messages[i].value_token];
    const msgscan::Token& key = flat.structure.tokens[flat.messages[i].key_token];
    const msgscan::TextPosition key_at = positions.at(key.begin);
    const msgscan::TextPosition value_at = positions.at(value.begin);
    check(key_at.offset == entries[i].key_start && value_at.offset == entries[i].value_start &&
              value_at.line == entries[i].line && value_at.col == entries[i].col,
          "each message where the flat scan has its entry");
  }
  return 0;
}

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
#include <string>
#include <string_view>
#include <vector>

#include "catalog/layouts.h"
#include "fuzz_support.h"
#include "json/reader.h"
#include "json/tape_record.h"
#include "json/text_positions.h"
#include "parser/control_bytes.h"
#include "parser/entry_spans.h"
#include "util/utf16_offsets.h"

namespace {

using msgscan_fuzz::check;

void check_tape(const msgscan::StructureScan& s, std::string_view text) {
  std::uint32_t previous = 0;
  for (std::uint32_t i = 0; i < s.tokens.size(); ++i) {
    const msgscan::Token& t = s.tokens[i];
    check(t.begin >= previous && t.begin < t.end && t.end <= text.size(),
          "tokens in order, inside");
    previous = t.begin;
    switch (t.kind) {
      case msgscan::TokenKind::string:
        check(text[t.begin] == '"' && text[t.end - 1] == '"' && t.end - t.begin >= 2,
              "strings between quotes");
        check(!t.escaped || t.link < s.decoded.size(), "escaped strings decoded");
        break;
      case msgscan::TokenKind::object:
      case msgscan::TokenKind::array:
        check(t.link > i && t.link <= s.tokens.size(), "containers hold what follows them");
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
    check(m.description_token == msgscan::no_token ||
              tokens[m.description_token].kind == msgscan::TokenKind::string,
          "descriptions are strings");
  }
  for (const msgscan::PathNode& node : scan.paths) {
    check(node.parent == msgscan::no_token || scan.paths[node.parent].depth + 1 == node.depth,
          "paths one deeper than their parents");
  }
  for (std::size_t i = 0; i < scan.problems.size(); ++i) {
    const msgscan::CatalogFinding& p = scan.problems[i];
    check(p.offset <= text.size(), "problems inside the text");
    check(i == 0 || scan.problems[i - 1].offset <= p.offset, "problems in text order");
    check(!msgscan::is_syntax_problem(p.reason) || i + 1 == scan.problems.size(),
          "one syntax problem at most, the last");
  }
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

}  // namespace

// The handed-over record: its header agrees with the tape, every token's UTF-16 range lies in
// the text, and a reading stopped anywhere ends at or before that place.
void check_record(const msgscan::StructureScan& s, std::string_view text, std::uint32_t stop) {
  const std::optional<msgscan::GrowableBuffer<std::uint32_t>> whole =
      msgscan::tape_record(text, msgscan::read_whole);
  check(whole.has_value(), "memory enough for a small text's record");
  const std::uint32_t* words = whole->data();
  check(words[0] == msgscan::tape_record_version && words[2] == s.tokens.size(),
        "the record's header names its version and the tape's tokens");
  const std::uint32_t stride = words[3];
  const std::uint64_t units = msgscan::utf16_length(text.data(), text.data() + text.size());
  for (std::uint32_t i = 0; i < words[2]; ++i) {
    const std::uint32_t* token = words + words[4] + i * stride;
    check(token[2] <= token[3] && token[3] <= units, "a token's range lies in the text");
    check(token[4] > i && token[4] <= words[2], "a token's next lies past it in the tape");
  }
  const std::optional<msgscan::GrowableBuffer<std::uint32_t>> stopped =
      msgscan::tape_record(text, stop);
  check(stopped.has_value(), "memory enough for a small text's record");
  const std::uint32_t* fault = stopped->data() + (*stopped)[5];
  // A stop inside a surrogate pair reads the pair whole.
  check(stop >= units || fault[0] == 1, "a reading stopped inside the text reports a fault");
  check(fault[0] == 0 || fault[2] <= std::min<std::uint64_t>(stop + 1ULL, units),
        "a stopped reading faults no later than its stop");
}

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
      check_record(scan.structure, text, static_cast<std::uint32_t>(size / 2));
    }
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

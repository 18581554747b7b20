#pragma once
// The one table of what a result record holds (record/record_writer.h lays it out): for each
// kind of record its scalars, its sections with their fields, and its runs of texts; the lists
// that its numbers index (problem reasons, layouts, segment kinds, flag bits); the statuses with
// their messages. Both bindings write records by these indexes, and hand JavaScript this table
// once, as JSON text (schema_json), from which lib/record.js takes every offset and name: no
// layout number is written twice, and a field added here is read there by its name.
//
// Indexes are looked up by name at compile time (scalar_index and the like), so that a name
// missing from the table fails the build rather than a read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "catalog/layouts/registry.h"
#include "json/reader.h"
#include "json/tape_record.h"
#include "parser/span_fields.h"
#include "problems/problem.h"
#include "usage/usage_output.h"

namespace msgscan::record {

// Raised whenever the layout of the header, of a descriptor or of a kind changes in a way that
// an older reader would misread (adding a kind, a list or a trailing field does not).
inline constexpr std::uint32_t record_version = 1;

using Names = std::span<const std::string_view>;

// The words before a record's scalars, in this order.
inline constexpr std::array<std::string_view, 7> header_fields{
    "version", "words", "kind", "status", "scalars", "sections", "runs"};
// Each section's descriptor, after the scalars: rows of `stride` words from word `offset`.
inline constexpr std::array<std::string_view, 4> section_fields{"id", "stride", "count", "offset"};
// Each run's descriptor, after the sections': the texts of one string, each ending (in UTF-16
// units of that string) at one of `count` words from `ends`. `encoding` and, where the record
// lies in the reader's own memory (WebAssembly), `address` and `size` (bytes) locate its text;
// a Node-API record hands its runs over as strings beside the words.
inline constexpr std::array<std::string_view, 5> run_fields{"ends", "count", "encoding", "address",
                                                            "size"};
inline constexpr std::array<std::string_view, 4> run_encodings{"utf8", "utf16", "latin1", "ascii"};

struct Status {
  std::string_view name;
  std::string_view code;     // the thrown error's `code`; empty for ok
  std::string_view message;  // its message
};

// A record with another status than ok holds nothing else.
inline constexpr std::array<Status, 4> statuses{{
    {"ok", "", ""},
    {"too-long", "GenericFailure", "Text too long: offsets and columns are 32-bit numbers"},
    {"bad-layout", "InvalidArg", "Unknown layout"},
    {"bad-rules", "InvalidArg", "Unreadable usage rules"},
}};

struct Section {
  std::string_view name;
  Names fields;  // its stride is their count
};

struct Kind {
  std::string_view name;
  Names scalars;
  std::span<const Section> sections;
  Names runs;
};

// The span scan (scanJson, scanJsonFile): one `entries` row per entry, in text order; `decoded`
// the values of the entries marked escaped, in order. `problem` is 1 where the text departs from
// one flat catalogue: then its place (offset in UTF-16 units, line, col) and `reason`, an index
// into flatReasons. `replaced`: UTF-16 text held a lone surrogate, read as U+FFFD. `ascii`:
// UTF-8 input only, every byte below 0x80.
inline constexpr std::array<std::string_view, 7> span_scalars{
    "replaced", "problem", "offset", "line", "col", "reason", "ascii"};
inline constexpr std::array<Section, 1> span_sections{{{"entries", span_fields}}};
inline constexpr std::array<std::string_view, 1> span_runs{"decoded"};

// The catalogue scan (scanCatalog, scanCatalogFile). One `messages` row per message in text
// order: the count of leading path segments shared with the previous message, the count it
// adds (its rows in `segments`, which follow each other message after message), its key's and
// value's tokens with their quotes (UTF-16 units), the value's line and col, messageFlags bits,
// its description's token (0, 0 without one). A segment is a segmentKinds kind and two numbers
// (a name's token range; an array index and 0). `decoded`: the decoded texts of escaped names,
// values and descriptions in the order the rows name them. One `problems` row per problem in
// text order: reason (an index into reasons), its place, and 1 when it names a key, which is then
// the next of `keys`. `locale`: an ARB file's `@@locale`, when `hasLocale`. `messageKeys`: the
// key of each message of more than one segment whose flags say keyMade, in order; the others'
// keys are their segments joined (one of a single segment is its name).
inline constexpr std::array<std::string_view, 11> message_fields{
    "shared", "added", "keyStart", "keyEnd",           "valueStart",    "valueEnd",
    "line",   "col",   "flags",    "descriptionStart", "descriptionEnd"};
inline constexpr std::array<std::string_view, 3> segment_fields{"kind", "start", "end"};
inline constexpr std::array<std::string_view, 5> problem_fields{"reason", "offset", "line", "col",
                                                                "hasKey"};
inline constexpr std::array<std::string_view, 5> catalog_scalars{"messages", "replaced", "layout",
                                                                 "hasLocale", "ascii"};
inline constexpr std::array<Section, 3> catalog_sections{{
    {"messages", message_fields},
    {"segments", segment_fields},
    {"problems", problem_fields},
}};
inline constexpr std::array<std::string_view, 4> catalog_runs{"decoded", "keys", "locale",
                                                              "messageKeys"};
inline constexpr std::array<std::string_view, 3> segment_kinds{"name", "decodedName", "index"};
inline constexpr std::array<std::string_view, 4> message_flags{"valueDecoded", "description",
                                                               "descriptionDecoded", "keyMade"};

// The usage reader (findKeyUsages): one `usages` row per usage in order of their starts, each
// key ending at its keyEnd in `keys`.
inline constexpr std::array<Section, 1> usage_sections{{{"usages", usage::usage_fields}}};
inline constexpr std::array<std::string_view, 1> usage_runs{"keys"};

// The strict reader (readStructure): one `tokens` row per token of the tape (json/tape_record.h),
// `kind` an index into tokenKinds. `fault` is 1 where the reading stopped at a fault: then its
// place (offset in UTF-16 units, line, col), `reason` (an index into reasons), `expected` and
// `found` (into expected and found), `inString`, and `open` (into openContainers). `arrays`:
// how many arrays the tape holds; `repeatedName`: an object gives one decoded member name twice;
// `separatedName`: a member name holds the separator asked about.
inline constexpr std::array<std::string_view, 12> tape_scalars{
    "fault", "reason",   "offset", "line",   "col",          "expected",
    "found", "inString", "open",   "arrays", "repeatedName", "separatedName"};
inline constexpr std::array<Section, 1> tape_sections{{{"tokens", tape_token_fields}}};

inline constexpr std::array<Kind, 4> kinds{{
    {"spans", span_scalars, span_sections, span_runs},
    {"catalog", catalog_scalars, catalog_sections, catalog_runs},
    {"usages", {}, usage_sections, usage_runs},
    {"tape", tape_scalars, tape_sections, {}},
}};

struct List {
  std::string_view name;
  Names names;
};

inline constexpr std::array<List, 10> lists{{
    {"flatReasons", flat_problem_names},
    {"reasons", problem_names},
    {"layouts", layout_names},
    {"segmentKinds", segment_kinds},
    {"messageFlags", message_flags},
    {"runEncodings", run_encodings},
    {"tokenKinds", tape_token_kinds},
    {"expected", expected_names},
    {"found", found_names},
    {"openContainers", tape_open_containers},
}};

namespace detail {
// Reached only by a name missing from the table: not a constant expression, so the build fails.
void not_in_table(const char* what) noexcept;

consteval std::uint32_t index_in(Names names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<std::uint32_t>(i);
  }
  not_in_table("name");
  return 0;
}
}  // namespace detail

consteval std::uint32_t kind_index(std::string_view name) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].name == name) return static_cast<std::uint32_t>(i);
  }
  detail::not_in_table("kind");
  return 0;
}
consteval const Kind& kind_named(std::string_view name) {
  return kinds[kind_index(name)];
}
consteval std::uint32_t scalar_index(std::string_view kind, std::string_view name) {
  return detail::index_in(kind_named(kind).scalars, name);
}
consteval std::uint32_t run_index(std::string_view kind, std::string_view name) {
  return detail::index_in(kind_named(kind).runs, name);
}
consteval std::uint32_t section_index(std::string_view kind, std::string_view name) {
  const Kind& k = kind_named(kind);
  for (std::size_t i = 0; i < k.sections.size(); ++i) {
    if (k.sections[i].name == name) return static_cast<std::uint32_t>(i);
  }
  detail::not_in_table("section");
  return 0;
}
consteval std::uint32_t field_index(std::string_view kind, std::string_view section,
                                    std::string_view name) {
  return detail::index_in(kind_named(kind).sections[section_index(kind, section)].fields, name);
}
consteval std::uint32_t stride_of(std::string_view kind, std::string_view section) {
  return static_cast<std::uint32_t>(
      kind_named(kind).sections[section_index(kind, section)].fields.size());
}
consteval std::uint32_t status_index(std::string_view name) {
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    if (statuses[i].name == name) return static_cast<std::uint32_t>(i);
  }
  detail::not_in_table("status");
  return 0;
}
// A bit of messageFlags, an index of segmentKinds.
consteval std::uint32_t message_flag(std::string_view name) {
  return std::uint32_t{1} << detail::index_in(message_flags, name);
}
consteval std::uint32_t segment_kind(std::string_view name) {
  return detail::index_in(segment_kinds, name);
}

// The message of a text whose offsets would not fit 32 bits, which every binding gives.
inline constexpr std::string_view too_long_message = statuses[status_index("too-long")].message;

// ---- The table as JSON: {"version", "header", "section", "run", "statuses": [{name, code,
// message}], "kinds": [{name, scalars, sections: [{name, fields}], runs}], "lists": {name:
// [names]}}. Every name and message is plain text (checked below), so none needs escaping.

namespace detail {

struct JsonSink {
  char* out = nullptr;  // null while counting
  std::size_t size = 0;

  constexpr void put(char c) {
    if (out != nullptr) out[size] = c;
    ++size;
  }
  constexpr void put(std::string_view text) {
    for (const char c : text) put(c);
  }
  constexpr void string(std::string_view text) {
    put('"');
    put(text);
    put('"');
  }
  constexpr void strings(Names names) {
    put('[');
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) put(',');
      string(names[i]);
    }
    put(']');
  }
  constexpr void number(std::uint32_t n) {
    char digits[10] = {};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) put(digits[--count]);
  }
};

constexpr void write_schema(JsonSink& s) {
  s.put("{\"version\":");
  s.number(record_version);
  s.put(",\"header\":");
  s.strings(header_fields);
  s.put(",\"section\":");
  s.strings(section_fields);
  s.put(",\"run\":");
  s.strings(run_fields);
  s.put(",\"statuses\":[");
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    if (i > 0) s.put(',');
    s.put("{\"name\":");
    s.string(statuses[i].name);
    s.put(",\"code\":");
    s.string(statuses[i].code);
    s.put(",\"message\":");
    s.string(statuses[i].message);
    s.put('}');
  }
  s.put("],\"kinds\":[");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const Kind& kind = kinds[i];
    if (i > 0) s.put(',');
    s.put("{\"name\":");
    s.string(kind.name);
    s.put(",\"scalars\":");
    s.strings(kind.scalars);
    s.put(",\"sections\":[");
    for (std::size_t j = 0; j < kind.sections.size(); ++j) {
      if (j > 0) s.put(',');
      s.put("{\"name\":");
      s.string(kind.sections[j].name);
      s.put(",\"fields\":");
      s.strings(kind.sections[j].fields);
      s.put('}');
    }
    s.put("],\"runs\":");
    s.strings(kind.runs);
    s.put('}');
  }
  s.put("],\"lists\":{");
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (i > 0) s.put(',');
    s.string(lists[i].name);
    s.put(':');
    s.strings(lists[i].names);
  }
  s.put("}}");
}

constexpr bool plain(std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}
constexpr bool all_plain(Names names) {
  for (const std::string_view name : names) {
    if (!plain(name)) return false;
  }
  return true;
}
constexpr bool table_plain() {
  for (const Status& status : statuses) {
    if (!plain(status.name) || !plain(status.code) || !plain(status.message)) return false;
  }
  for (const Kind& kind : kinds) {
    if (!plain(kind.name) || !all_plain(kind.scalars) || !all_plain(kind.runs)) return false;
    for (const Section& section : kind.sections) {
      if (!plain(section.name) || !all_plain(section.fields)) return false;
    }
  }
  for (const List& list : lists) {
    if (!plain(list.name) || !all_plain(list.names)) return false;
  }
  return true;
}
static_assert(table_plain(), "the record's names need no escaping in JSON");

constexpr std::size_t schema_size() {
  JsonSink counting;
  write_schema(counting);
  return counting.size;
}

constexpr auto schema_chars() {
  std::array<char, schema_size() + 1> chars{};
  JsonSink sink{chars.data(), 0};
  write_schema(sink);
  chars[sink.size] = '\0';
  return chars;
}

}  // namespace detail

// The table's JSON, NUL-terminated.
inline constexpr auto schema_chars = detail::schema_chars();
inline constexpr std::string_view schema_json(schema_chars.data(), schema_chars.size() - 1);

}  // namespace msgscan::record

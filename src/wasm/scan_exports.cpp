// The WebAssembly build's exports: the scans over text that the caller has written into the
// module's memory, each with its result left there as a ScanOutput (wasm/scan_output.h). The
// caller (lib/wasm_scan.js) turns that into the object the native module's scanTextSpans and
// scanUtf8Spans return, so that one JavaScript reading serves both builds.
//
// Internal faults trap (wasm/fatal.cpp); there is nothing else to fail here but a text too long
// for 32-bit offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/layouts.h"
#include "catalog/layouts/registry.h"
#include "catalog/lone_surrogates.h"
#include "catalog/message_stream.h"
#include "catalog/text_positions.h"
#include "parser/control_bytes.h"
#include "parser/departure.h"
#include "parser/entry_spans.h"
#include "parser/span_fields.h"
#include "parser/utf16_narrowing.h"
#include "problems/problem.h"
#include "record/record_schema.h"
#include "record/record_writer.h"
#include "util/allocator.h"
#include "util/fatal.h"
#include "util/growable_buffer.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"
#include "wasm/export.h"
#include "wasm/record_block.h"
#include "wasm/scan_output.h"

namespace msgscan::wasm {
namespace {

template <class T>
using Vector = std::vector<T, Allocator<T>>;

std::uint32_t address_of(const void* p) noexcept {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// Texts one after another, as a TextRun gives them.
struct TextRunBuilder {
  Vector<char> bytes;
  Vector<std::uint32_t> ends;
  std::uint32_t units = 0;
  bool ascii = true;

  // The run's units stay within the text's, which fit 32 bits.
  void add(std::string_view text) {
    ascii = ascii && is_ascii(text);
    bytes.insert(bytes.end(), text.begin(), text.end());
    units += static_cast<std::uint32_t>(utf16_length(text.data(), text.data() + text.size()));
    ends.push_back(units);
  }

  record::RunText text() const noexcept {
    return record::RunText::utf8({bytes.data(), bytes.size()}, ascii);
  }
};

// The output record and the arrays it points to, in one owner.
struct ScanRecord {
  ScanOutput output{};
  GrowableBuffer<std::uint32_t> arrays[2];
  TextRunBuilder texts[2];

  // Points the output at the arrays, once they are complete.
  void seal() noexcept {
    for (std::size_t i = 0; i < 2; ++i) {
      output.arrays[i] = {address_of(arrays[i].data()),
                          static_cast<std::uint32_t>(arrays[i].size())};
      output.texts[i] = {
          address_of(texts[i].bytes.data()), static_cast<std::uint32_t>(texts[i].bytes.size()),
          address_of(texts[i].ends.data()), static_cast<std::uint32_t>(texts[i].ends.size())};
    }
  }
};
static_assert(offsetof(ScanRecord, output) == 0, "the record's address is its output's");

// Memory that cannot be had traps, as the allocator's own failures do.
void held(bool grown) noexcept {
  if (!grown) fatal("out of memory");
}

ScanRecord* new_record() noexcept {
  return new (allocate(sizeof(ScanRecord))) ScanRecord();
}

ScanRecord* failed(ScanStatus status) noexcept {
  ScanRecord* record = new_record();
  record->output.status = status;
  return record;
}

// An entry takes some 30 bytes of text or more in real catalogues (as in the native binding).
constexpr std::size_t reserved_text_per_entry = 24;

namespace spans {
inline constexpr std::uint32_t kind = record::kind_index("spans");
inline constexpr std::uint32_t entries = record::section_index("spans", "entries");
inline constexpr std::uint32_t decoded = record::run_index("spans", "decoded");
inline constexpr std::uint32_t replaced = record::scalar_index("spans", "replaced");
inline constexpr std::uint32_t problem = record::scalar_index("spans", "problem");
inline constexpr std::uint32_t offset = record::scalar_index("spans", "offset");
inline constexpr std::uint32_t line = record::scalar_index("spans", "line");
inline constexpr std::uint32_t col = record::scalar_index("spans", "col");
inline constexpr std::uint32_t reason = record::scalar_index("spans", "reason");
inline constexpr std::uint32_t ascii = record::scalar_index("spans", "ascii");
static_assert(record::stride_of("spans", "entries") == span_stride);
}  // namespace spans

// Runs `scan(visit)` and records what it visits and how it ended; `set(record)` adds the
// scalars the caller knows.
template <class Scan, class Set>
const std::uint32_t* collect_spans(std::size_t text_size, Scan&& scan, Set&& set) noexcept {
  GrowableBuffer<std::uint32_t> rows;
  TextRunBuilder decoded;
  held(rows.try_reserve((text_size / reserved_text_per_entry + 1) * span_stride));
  const ScanEnd end = scan([&](const EntrySpan& span, const SharedText* value) {
    // In span_fields' order.
    const std::array<std::uint32_t, span_stride> fields{
        span.key_start, span.key_end, span.value_start,          span.value_end,
        span.line,      span.col,     value != nullptr ? 1u : 0u};
    held(rows.try_append(fields));
    if (value != nullptr) decoded.add(value->view());
    return true;
  });
  record::RecordWriter out(spans::kind);
  out.section(spans::entries, rows.view());
  out.run(spans::decoded, decoded.text(), {decoded.ends.data(), decoded.ends.size()});
  if (end.problem) {
    out.set(spans::problem, 1);
    out.set(spans::offset, end.problem->offset);
    out.set(spans::line, end.problem->line);
    out.set(spans::col, end.problem->col);
    out.set(spans::reason, flat_code(end.problem->reason));
  }
  set(out);
  return record_block(out);
}

// The one failure while the stream is written: memory, which traps as every other does here.
struct OutOfMemory {};

// The catalogue scan of `text` (UTF-8) and what it found, recorded.
// `marked`: the text, a block of the caller's own, has its lone surrogates marked
// (catalog/lone_surrogates.h); they are unmarked in place once scanned, before keys are read.
ScanRecord* collect_catalog(std::string_view text, bool ascii, LayoutChoice layout,
                            std::string_view separator, bool marked = false) noexcept {
  ScanRecord* record = new_record();
  std::optional<CatalogScan> found = scan_catalog(text, layout, separator, marked);
  if (!found) fatal("out of memory");
  if (marked) unmark_lone_surrogates({const_cast<char*>(text.data()), text.size()});
  const CatalogScan& scan = *found;
  TextRunBuilder& decoded_texts = record->texts[0];
  auto decoded = [&decoded_texts](std::string_view bytes) noexcept {
    decoded_texts.add(bytes);
    return std::optional<OutOfMemory>();
  };
  if (MessageStream<OutOfMemory, decltype(decoded)>(text, ascii, scan, record->arrays[0], decoded,
                                                    OutOfMemory{})
          .write()) {
    fatal("out of memory");
  }
  // Problems are few; they have positions of their own, apart from the messages'.
  TextPositions positions(text, ascii);
  GrowableBuffer<char> key;
  for (const CatalogFinding& problem : scan.problems) {
    const TextPosition at = positions.at(problem.offset);
    const bool names_key = problem.path != no_token;
    const std::array<std::uint32_t, catalog_problem_stride> fields{
        static_cast<std::uint32_t>(problem.reason), at.offset, at.line, at.col,
        names_key ? 1u : 0u};
    held(record->arrays[1].try_append(fields));
    if (!names_key) continue;
    key.clear();
    held(append_key(scan, text, problem.path, separator, key));
    record->texts[1].add({key.data(), key.size()});
  }
  std::uint32_t* const numbers = record->output.numbers;
  numbers[catalog_messages] = static_cast<std::uint32_t>(scan.messages.size());
  numbers[catalog_layout] = static_cast<std::uint32_t>(scan.layout);
  if (scan.locale_token != no_token) {
    numbers[catalog_has_locale] = 1;
    record->texts[1].add(scan.structure.string(text, scan.locale_token));
  }
  record->seal();
  return record;
}

// Offsets and columns are 32-bit numbers. (Sizes are wider than this build's std::size_t.)
bool too_long(std::uint64_t size) noexcept {
  return size > std::numeric_limits<std::uint32_t>::max();
}

// Words joined by commas, made at compile time.
template <const auto& words>
constexpr auto joined() noexcept {
  constexpr std::size_t size = [] {
    std::size_t total = 0;
    for (const std::string_view word : words) total += word.size() + 1;
    return total;
  }();
  std::array<char, size> out{};
  std::size_t at = 0;
  for (const std::string_view word : words) {
    for (const char c : word) out[at++] = c;
    out[at++] = ',';
  }
  out[size - 1] = '\0';
  return out;
}

constexpr auto catalog_problem_list = joined<problem_names>();
constexpr auto layout_list = joined<layout_names>();

std::optional<LayoutChoice> layout_of(std::uint32_t number) noexcept {
  if (number > layout_count) return std::nullopt;
  return static_cast<LayoutChoice>(number);
}

}  // namespace
}  // namespace msgscan::wasm

using msgscan::wasm::ScanOutput;

// A block of `size` bytes for the caller to write the text into, or null when the memory cannot
// grow to hold it.
MSGSCAN_EXPORT("msgscan_allocate") void* msgscan_allocate(std::size_t size) noexcept {
  return msgscan::try_allocate(size);
}

MSGSCAN_EXPORT("msgscan_release") void msgscan_release(void* block) noexcept {
  msgscan::deallocate(block);
}

// The scan of `count` UTF-16 units at `units`: a record block (wasm/record_block.h).
MSGSCAN_EXPORT("msgscan_scan_utf16")
const std::uint32_t* msgscan_scan_utf16(const char16_t* units, std::size_t count) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (record::too_long(static_cast<std::uint64_t>(count) * utf8_bytes_per_unit)) {
    return failed_record(spans::kind, record::status_too_long);
  }
  const std::u16string_view text(count == 0 ? u"" : units, count);
  Vector<char> narrowed(count + 1);
  const NarrowedUnits narrowing = narrow_utf16(text, narrowed.data());
  return collect_spans(
      count,
      [&](auto&& visit) {
        return for_each_entry_span(text, {narrowed.data(), count}, narrowing, visit);
      },
      [&](record::RecordWriter& out) {
        out.set(spans::replaced, narrowing.lone_surrogates ? 1 : 0);
      });
}

// The scan of `size` bytes of well-formed UTF-8 at `bytes`.
MSGSCAN_EXPORT("msgscan_scan_utf8")
const std::uint32_t* msgscan_scan_utf8(const char* bytes, std::size_t size) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (record::too_long(size)) return failed_record(spans::kind, record::status_too_long);
  const std::string_view text(size == 0 ? "" : bytes, size);
  const ByteTally tally = tally_json_bytes(text);
  return collect_spans(
      size, [&](auto&& visit) { return for_each_entry_span(text, tally, visit); },
      [&](record::RecordWriter& out) { out.set(spans::ascii, tally.ascii ? 1 : 0); });
}

// The catalogue scan of `count` UTF-16 units at `units`, with a layout (a LayoutChoice number)
// and the separator's `separator_size` UTF-8 bytes at `separator`.
MSGSCAN_EXPORT("msgscan_scan_catalog_utf16")
const ScanOutput* msgscan_scan_catalog_utf16(const char16_t* units, std::size_t count,
                                             std::uint32_t layout, const char* separator,
                                             std::size_t separator_size) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (too_long(static_cast<std::uint64_t>(count) * utf8_bytes_per_unit)) {
    return &failed(ScanStatus::too_long)->output;
  }
  const std::optional<LayoutChoice> choice = layout_of(layout);
  if (!choice) return &failed(ScanStatus::bad_layout)->output;
  // The scan reads the UTF-8 form, as the native binding's does.
  Vector<char> utf8(count * utf8_bytes_per_unit + 1);
  const std::span<const char16_t> text(count == 0 ? u"" : units, count);
  const Utf8Conversion converted = utf16_to_utf8(text, utf8.data());
  if (converted.replaced) mark_lone_surrogates(text, utf8.data());
  ScanRecord* record =
      collect_catalog({utf8.data(), converted.size}, converted.ascii, *choice,
                      {separator_size == 0 ? "" : separator, separator_size}, converted.replaced);
  record->output.numbers[catalog_replaced] = converted.replaced ? 1 : 0;
  return &record->output;
}

// The same over `size` bytes of well-formed UTF-8 at `bytes`.
MSGSCAN_EXPORT("msgscan_scan_catalog_utf8")
const ScanOutput* msgscan_scan_catalog_utf8(const char* bytes, std::size_t size,
                                            std::uint32_t layout, const char* separator,
                                            std::size_t separator_size) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (too_long(size)) return &failed(ScanStatus::too_long)->output;
  const std::optional<LayoutChoice> choice = layout_of(layout);
  if (!choice) return &failed(ScanStatus::bad_layout)->output;
  const std::string_view text(size == 0 ? "" : bytes, size);
  const bool ascii = is_ascii(text);
  ScanRecord* record =
      collect_catalog(text, ascii, *choice, {separator_size == 0 ? "" : separator, separator_size});
  record->output.numbers[catalog_ascii] = ascii ? 1 : 0;
  return &record->output;
}

MSGSCAN_EXPORT("msgscan_release_record")
void msgscan_release_record(const std::uint32_t* record) noexcept {
  msgscan::deallocate(const_cast<std::uint32_t*>(record));
}

// The record's table (record/record_schema.h) as JSON text.
MSGSCAN_EXPORT("msgscan_record_schema") const char* msgscan_record_schema() noexcept {
  return msgscan::record::schema_chars.data();
}

MSGSCAN_EXPORT("msgscan_release_output")
void msgscan_release_output(const ScanOutput* output) noexcept {
  using msgscan::wasm::ScanRecord;
  // The output is the record's first member.
  auto* record = reinterpret_cast<ScanRecord*>(const_cast<ScanOutput*>(output));
  record->~ScanRecord();
  msgscan::deallocate(record);
}

// Every problem's name (problem_names) and layout_names, each joined by commas.
MSGSCAN_EXPORT("msgscan_catalog_problem_reasons")
const char* msgscan_catalog_problem_reasons() noexcept {
  return msgscan::wasm::catalog_problem_list.data();
}
MSGSCAN_EXPORT("msgscan_catalog_layouts") const char* msgscan_catalog_layouts() noexcept {
  return msgscan::wasm::layout_list.data();
}

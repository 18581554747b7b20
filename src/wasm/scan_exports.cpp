// The WebAssembly build's exports: the scans over text that the caller has written into the
// module's memory, each with its result record left there as one block (wasm/record_block.h)
// until msgscan_release_record. The records are the native module's (record/), written by the
// same code, so that lib/record.js reads both builds alike and lib/wasm_scan.js only carries
// them across.
//
// Internal faults trap (wasm/fatal.cpp); a text too long for 32-bit offsets and a layout that
// LayoutChoice does not have are records of their status.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/layouts.h"
#include "catalog/layouts/registry.h"
#include "json/lone_surrogates.h"
#include "parser/control_bytes.h"
#include "parser/entry_spans.h"
#include "parser/span_fields.h"
#include "parser/utf16_narrowing.h"
#include "record/catalog_record.h"
#include "record/record_schema.h"
#include "record/record_writer.h"
#include "record/span_record.h"
#include "record/text_run.h"
#include "util/allocator.h"
#include "util/fatal.h"
#include "util/growable_buffer.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"
#include "wasm/export.h"
#include "wasm/record_block.h"

namespace msgscan::wasm {
namespace {

template <class T>
using Vector = std::vector<T, Allocator<T>>;

// Memory that cannot be had traps, as the allocator's own failures do.
void held(bool grown) noexcept {
  if (!grown) fatal("out of memory");
}

// An entry takes some 30 bytes of text or more in real catalogues (as in the native binding).
constexpr std::size_t reserved_text_per_entry = 24;

// Runs `scan(visit)` and records what it visits and how it ended; `set(record)` adds the
// scalars the caller knows.
template <class Scan, class Set>
const std::uint32_t* collect_spans(std::size_t text_size, Scan&& scan, Set&& set) noexcept {
  GrowableBuffer<std::uint32_t> rows;
  GrowableBuffer<char> decoded_bytes;
  GrowableBuffer<std::uint32_t> decoded_ends;
  record::TextRun decoded(decoded_bytes, decoded_ends);
  held(rows.try_reserve((text_size / reserved_text_per_entry + 1) * span_stride));
  const ScanEnd end = scan([&](const EntrySpan& span, const SharedText* value) {
    held(rows.try_append(record::spans::row(span, value != nullptr)));
    if (value != nullptr) held(decoded.add(value->view()));
    return true;
  });
  record::RecordWriter out =
      record::spans::record(end, rows.view(), decoded.text(), decoded_ends.view());
  set(out);
  return record_block(out);
}

// The catalogue scan of `text` (UTF-8) and what it found, recorded.
// `marked`: the text, a block of the caller's own, has its lone surrogates marked
// (json/lone_surrogates.h); they are unmarked in place once scanned, before keys are read.
const std::uint32_t* collect_catalog(std::string_view text, bool ascii, LayoutChoice layout,
                                     std::string_view separator, bool marked = false) noexcept {
  std::optional<CatalogScan> found = scan_catalog(text, layout, separator, marked);
  if (!found) fatal("out of memory");
  if (marked) unmark_lone_surrogates({const_cast<char*>(text.data()), text.size()});
  GrowableBuffer<std::uint32_t> messages;
  GrowableBuffer<std::uint32_t> segments;
  GrowableBuffer<char> decoded_bytes;
  GrowableBuffer<std::uint32_t> decoded_ends;
  GrowableBuffer<char> key_bytes;
  GrowableBuffer<std::uint32_t> key_ends;
  record::CatalogRecord out(messages, segments, decoded_bytes, decoded_ends, key_bytes, key_ends);
  held(out.write(text, ascii, separator, *found, marked));
  found.reset();  // before the block: the scan's structure is the larger part of the peak
  return record_block(out.record());
}

std::optional<LayoutChoice> layout_of(std::uint32_t number) noexcept {
  if (number > layout_count) return std::nullopt;
  return static_cast<LayoutChoice>(number);
}

}  // namespace
}  // namespace msgscan::wasm

// A block of `size` bytes for the caller to write the text into, or null when the memory cannot
// grow to hold it.
MSGSCAN_EXPORT("msgscan_allocate") void* msgscan_allocate(std::size_t size) noexcept {
  return msgscan::try_allocate(size);
}

MSGSCAN_EXPORT("msgscan_release") void msgscan_release(void* block) noexcept {
  msgscan::deallocate(block);
}

// The scan of `count` UTF-16 units at `units`.
MSGSCAN_EXPORT("msgscan_scan_utf16")
const std::uint32_t* msgscan_scan_utf16(const char16_t* units, std::size_t count) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (record::too_long(static_cast<std::uint64_t>(count) * utf8_bytes_per_unit)) {
    return failed_record(record::spans::kind, record::status_too_long);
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
        out.set(record::spans::replaced, narrowing.lone_surrogates ? 1 : 0);
      });
}

// The scan of `size` bytes of well-formed UTF-8 at `bytes`.
MSGSCAN_EXPORT("msgscan_scan_utf8")
const std::uint32_t* msgscan_scan_utf8(const char* bytes, std::size_t size) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (record::too_long(size)) return failed_record(record::spans::kind, record::status_too_long);
  const std::string_view text(size == 0 ? "" : bytes, size);
  const ByteTally tally = tally_json_bytes(text);
  return collect_spans(
      size, [&](auto&& visit) { return for_each_entry_span(text, tally, visit); },
      [&](record::RecordWriter& out) { out.set(record::spans::ascii, tally.ascii ? 1 : 0); });
}

// The catalogue scan of `count` UTF-16 units at `units`, with a layout (a LayoutChoice number)
// and the separator's `separator_size` UTF-8 bytes at `separator`.
MSGSCAN_EXPORT("msgscan_scan_catalog_utf16")
const std::uint32_t* msgscan_scan_catalog_utf16(const char16_t* units, std::size_t count,
                                                std::uint32_t layout, const char* separator,
                                                std::size_t separator_size) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (record::too_long(static_cast<std::uint64_t>(count) * utf8_bytes_per_unit)) {
    return failed_record(record::catalog::kind, record::status_too_long);
  }
  const std::optional<LayoutChoice> choice = layout_of(layout);
  if (!choice) return failed_record(record::catalog::kind, record::status_bad_layout);
  // The scan reads the UTF-8 form, as the native binding's does.
  Vector<char> utf8(count * utf8_bytes_per_unit + 1);
  const std::span<const char16_t> text(count == 0 ? u"" : units, count);
  const Utf8Conversion converted = utf16_to_utf8(text, utf8.data());
  if (converted.replaced) mark_lone_surrogates(text, utf8.data());
  return collect_catalog({utf8.data(), converted.size}, converted.ascii, *choice,
                         {separator_size == 0 ? "" : separator, separator_size},
                         converted.replaced);
}

// The same over `size` bytes of well-formed UTF-8 at `bytes`.
MSGSCAN_EXPORT("msgscan_scan_catalog_utf8")
const std::uint32_t* msgscan_scan_catalog_utf8(const char* bytes, std::size_t size,
                                               std::uint32_t layout, const char* separator,
                                               std::size_t separator_size) noexcept {
  using namespace msgscan;
  using namespace msgscan::wasm;
  if (record::too_long(size)) return failed_record(record::catalog::kind, record::status_too_long);
  const std::optional<LayoutChoice> choice = layout_of(layout);
  if (!choice) return failed_record(record::catalog::kind, record::status_bad_layout);
  const std::string_view text(size == 0 ? "" : bytes, size);
  return collect_catalog(text, is_ascii(text), *choice,
                         {separator_size == 0 ? "" : separator, separator_size});
}

MSGSCAN_EXPORT("msgscan_release_record")
void msgscan_release_record(const std::uint32_t* record) noexcept {
  msgscan::deallocate(const_cast<std::uint32_t*>(record));
}

// The record's table (record/record_schema.h) as JSON text.
MSGSCAN_EXPORT("msgscan_record_schema") const char* msgscan_record_schema() noexcept {
  return msgscan::record::schema_chars.data();
}

#pragma once
// CatalogRecord: what the catalogue scan (catalog/layouts.h) writes into its record, the kind
// `catalog`, the same in both bindings: the messages' and segments' rows (catalog/
// message_stream.h), the decoded texts they name, the problems with their places and keys, the
// layout used and an ARB file's locale. The large blocks are the caller's (a binding's scratch);
// the problems' few are its own. The record views them all, so it is handed over before the
// CatalogRecord or the blocks go; it views nothing of the scan's, which may go first (and should,
// where memory is tight: its structure is the larger part of the peak).

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/layouts.h"
#include "catalog/message_stream.h"
#include "json/text_positions.h"
#include "record/record_writer.h"
#include "record/text_run.h"
#include "util/growable_buffer.h"
#include "util/utf16_offsets.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::record {

namespace catalog {
inline constexpr std::uint32_t kind = kind_index("catalog");
inline constexpr std::uint32_t messages = scalar_index("catalog", "messages");
inline constexpr std::uint32_t replaced = scalar_index("catalog", "replaced");
inline constexpr std::uint32_t layout = scalar_index("catalog", "layout");
inline constexpr std::uint32_t has_locale = scalar_index("catalog", "hasLocale");
inline constexpr std::uint32_t ascii = scalar_index("catalog", "ascii");
inline constexpr std::uint32_t message_rows = section_index("catalog", "messages");
inline constexpr std::uint32_t segment_rows = section_index("catalog", "segments");
inline constexpr std::uint32_t problem_rows = section_index("catalog", "problems");
inline constexpr std::uint32_t decoded = run_index("catalog", "decoded");
inline constexpr std::uint32_t keys = run_index("catalog", "keys");
inline constexpr std::uint32_t locale = run_index("catalog", "locale");
inline constexpr std::uint32_t message_keys = run_index("catalog", "messageKeys");

// A problem's row in the table's field order.
constexpr std::array<std::uint32_t, 5> problem_row(std::uint32_t reason, const TextPosition& at,
                                                   bool names_key) noexcept {
  static_assert(stride_of("catalog", "problems") == 5);
  std::array<std::uint32_t, 5> row{};
  row[field_index("catalog", "problems", "reason")] = reason;
  row[field_index("catalog", "problems", "offset")] = at.offset;
  row[field_index("catalog", "problems", "line")] = at.line;
  row[field_index("catalog", "problems", "col")] = at.col;
  row[field_index("catalog", "problems", "hasKey")] = names_key ? 1 : 0;
  return row;
}
}  // namespace catalog

class CatalogRecord {
 public:
  CatalogRecord(GrowableBuffer<std::uint32_t>& messages, GrowableBuffer<std::uint32_t>& segments,
                GrowableBuffer<char>& decoded_bytes, GrowableBuffer<std::uint32_t>& decoded_ends,
                GrowableBuffer<char>& key_bytes, GrowableBuffer<std::uint32_t>& key_ends) noexcept
      : messages_(messages),
        segments_(segments),
        decoded_(decoded_bytes, decoded_ends),
        message_keys_(key_bytes, key_ends) {}

  // The record of `scan` over `text` (UTF-8; `ascii` when no byte is 0x80 or more), keys joined
  // by `separator`; `replaced` when the caller's text held a lone surrogate. False when memory
  // ran out.
  [[nodiscard]] bool write(std::string_view text, bool ascii, std::string_view separator,
                           const CatalogScan& scan, bool replaced) noexcept {
    struct OutOfMemory {};
    auto add_decoded = [this](std::string_view bytes) noexcept -> std::optional<OutOfMemory> {
      if (!decoded_.add(bytes)) return OutOfMemory{};
      return std::nullopt;
    };
    if (MessageStream<OutOfMemory, decltype(add_decoded)>(text, ascii, scan, messages_, segments_,
                                                          add_decoded, OutOfMemory{},
                                                          &message_keys_, separator)
            .write()) {
      return false;
    }
    if (!write_problems(text, ascii, separator, scan)) return false;
    out_.set(catalog::messages, static_cast<std::uint32_t>(scan.messages.size()));
    out_.set(catalog::replaced, replaced ? 1 : 0);
    out_.set(catalog::layout, static_cast<std::uint32_t>(scan.layout));
    out_.set(catalog::ascii, ascii ? 1 : 0);
    out_.section(catalog::message_rows, messages_.view());
    out_.section(catalog::segment_rows, segments_.view());
    out_.section(catalog::problem_rows, problems_.view());
    out_.run(catalog::decoded, decoded_.text(), decoded_.ends.view());
    out_.run(catalog::keys, keys_.text(), keys_.ends.view());
    out_.run(catalog::message_keys, message_keys_.text(), message_keys_.ends.view());
    if (scan.locale_token != no_token) {
      // A copy of its own: the record outlives the scan.
      const std::string_view locale = scan.structure.string(text, scan.locale_token);
      if (!locale_.try_append({locale.data(), locale.size()})) return false;
      const bool locale_ascii = is_ascii(locale);
      locale_end_ = static_cast<std::uint32_t>(
          locale_ascii ? locale.size()
                       : utf16_length(locale.data(), locale.data() + locale.size()));
      out_.set(catalog::has_locale, 1);
      out_.run(catalog::locale, RunText::utf8({locale_.data(), locale_.size()}, locale_ascii),
               {&locale_end_, 1});
    }
    return true;
  }

  const RecordWriter& record() const noexcept { return out_; }

 private:
  // Problems are few; they have positions of their own, apart from the messages'.
  bool write_problems(std::string_view text, bool ascii, std::string_view separator,
                      const CatalogScan& scan) noexcept {
    TextPositions positions(text, ascii);
    GrowableBuffer<char> key;
    for (const CatalogFinding& problem : scan.problems) {
      const bool names_key = problem.path != no_token;
      if (!problems_.try_append(catalog::problem_row(static_cast<std::uint32_t>(problem.reason),
                                                     positions.at(problem.offset), names_key))) {
        return false;
      }
      if (!names_key) continue;
      key.clear();
      if (!append_key(scan, text, problem.path, separator, key) ||
          !keys_.add({key.data(), key.size()})) {
        return false;
      }
    }
    return true;
  }

  RecordWriter out_{catalog::kind};
  GrowableBuffer<std::uint32_t>& messages_;
  GrowableBuffer<std::uint32_t>& segments_;
  TextRun decoded_;
  TextRun message_keys_;
  GrowableBuffer<std::uint32_t> problems_;
  GrowableBuffer<char> key_bytes_;
  GrowableBuffer<std::uint32_t> key_ends_;
  TextRun keys_{key_bytes_, key_ends_};
  GrowableBuffer<char> locale_;
  std::uint32_t locale_end_ = 0;
};

}  // namespace msgscan::record

#pragma once
// RecordWriter: one scan's result as a record of 32-bit words that both bindings hand over as it
// is (Node-API in a Uint32Array with its runs of texts as strings beside it; WebAssembly as one
// block of its memory with the runs' bytes after the words), for lib/record.js to read.
//
// The words, in the order of record_schema.h's tables:
//   header       header_fields: version, words (the record's length), kind, status, and the
//                counts of scalars, sections and runs that follow;
//   scalars      the kind's scalars, in its order;
//   sections     one section_fields descriptor (id, stride, count, offset) per section;
//   runs         one run_fields descriptor (ends, count, encoding, address, size) per run;
//   data         each section's rows, then each run's ends.
// A record whose status is not ok has no scalars, sections or runs.
//
// The writer holds views of the caller's blocks (the rows, the ends, the runs' texts) until it
// writes: nothing is copied twice.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "record/record_schema.h"
#include "util/utf8_to_utf16.h"

namespace msgscan::record {

namespace header {
inline constexpr std::uint32_t version = detail::index_in(header_fields, "version");
inline constexpr std::uint32_t words = detail::index_in(header_fields, "words");
inline constexpr std::uint32_t kind = detail::index_in(header_fields, "kind");
inline constexpr std::uint32_t status = detail::index_in(header_fields, "status");
inline constexpr std::uint32_t scalars = detail::index_in(header_fields, "scalars");
inline constexpr std::uint32_t sections = detail::index_in(header_fields, "sections");
inline constexpr std::uint32_t runs = detail::index_in(header_fields, "runs");
inline constexpr std::uint32_t size = header_fields.size();
}  // namespace header

enum class Encoding : std::uint32_t {
  utf8 = detail::index_in(run_encodings, "utf8"),
  utf16 = detail::index_in(run_encodings, "utf16"),
  latin1 = detail::index_in(run_encodings, "latin1"),  // one byte a unit
  ascii = detail::index_in(run_encodings, "ascii"),    // one byte a unit, all below 0x80
};

// The text of a run: bytes (UTF-8, Latin-1 or ASCII, which is both and which a decoder of
// either reads fastest) or UTF-16 units.
struct RunText {
  Encoding encoding = Encoding::ascii;
  std::string_view bytes;
  std::u16string_view units;

  static constexpr RunText utf8(std::string_view text, bool ascii) noexcept {
    return {ascii ? Encoding::ascii : Encoding::utf8, text, {}};
  }
  static constexpr RunText utf16(std::u16string_view text) noexcept {
    return {Encoding::utf16, {}, text};
  }
  constexpr std::size_t byte_size() const noexcept {
    return encoding == Encoding::utf16 ? units.size() * 2 : bytes.size();
  }
  constexpr bool empty() const noexcept { return byte_size() == 0; }
};

namespace detail {
constexpr std::size_t most(auto member) noexcept {
  std::size_t n = 0;
  for (const Kind& kind : kinds) n = std::max(n, member(kind));
  return n;
}
inline constexpr std::size_t most_scalars = most([](const Kind& k) { return k.scalars.size(); });
inline constexpr std::size_t most_sections = most([](const Kind& k) { return k.sections.size(); });
inline constexpr std::size_t most_runs = most([](const Kind& k) { return k.runs.size(); });
}  // namespace detail

// A run longer than this (UTF-16 units) is handed over in pieces, each a whole number of its
// texts: V8 makes a string of more than 128 KiB in its large-object space, a mapping of its own
// for every call, collected only by a full collection (at 10,000 nested messages the keys' one
// string cost more than making them).
inline constexpr std::size_t piece_units = 16384;

class RecordWriter {
 public:
  explicit constexpr RecordWriter(std::uint32_t kind) noexcept : kind_(kind) {}

  // The record says only `status` (record_schema.h's statuses), nothing else.
  constexpr void fail(std::uint32_t status) noexcept { status_ = status; }
  constexpr void set(std::uint32_t scalar, std::uint32_t value) noexcept {
    scalars_[scalar] = value;
  }
  constexpr std::uint32_t get(std::uint32_t scalar) const noexcept { return scalars_[scalar]; }
  // Rows of the section's stride, laid end to end.
  constexpr void section(std::uint32_t index, std::span<const std::uint32_t> rows) noexcept {
    sections_[index] = rows;
  }
  constexpr void run(std::uint32_t index, RunText text,
                     std::span<const std::uint32_t> ends) noexcept {
    runs_[index] = text;
    ends_[index] = ends;
  }

  constexpr std::uint32_t status() const noexcept { return status_; }
  constexpr const RunText& run_text(std::uint32_t index) const noexcept { return runs_[index]; }
  constexpr std::span<const std::uint32_t> run_ends(std::uint32_t index) const noexcept {
    return ends_[index];
  }
  constexpr std::size_t run_count() const noexcept { return ok() ? kind().runs.size() : 0; }

  // The record's length in words.
  constexpr std::size_t words() const noexcept {
    if (!ok()) return header::size;
    std::size_t size = header::size + kind().scalars.size() +
                       kind().sections.size() * section_fields.size() +
                       kind().runs.size() * run_fields.size();
    for (std::size_t i = 0; i < kind().sections.size(); ++i) size += sections_[i].size();
    for (std::size_t i = 0; i < kind().runs.size(); ++i) size += ends_[i].size();
    return size;
  }

  // The words to `out`, which holds words() of them; the runs' addresses 0.
  void write(std::uint32_t* out) const noexcept { write_words(out, nullptr, false); }

  // The bytes of a block that holds the words and, after them, the runs' texts. With `widen`, a
  // UTF-8 run of more than piece_units units goes into the block as UTF-16, whose ends are then
  // its units: its reader can cut it into pieces at its texts' ends.
  std::size_t block_size(bool widen = false) const noexcept {
    std::size_t size = words() * sizeof(std::uint32_t);
    for (std::size_t i = 0; i < run_count(); ++i) {
      // A widened run, its units and a byte that may align them.
      size += widened(i, widen) ? ends_[i].back() * sizeof(char16_t) + 1 : runs_[i].byte_size();
    }
    return size;
  }
  // Writes such a block at `out` (4-byte aligned), each run's address pointing into it.
  void write_block(std::byte* out, bool widen = false) const noexcept {
    write_words(reinterpret_cast<std::uint32_t*>(out), out + words() * sizeof(std::uint32_t),
                widen);
  }

 private:
  constexpr bool ok() const noexcept { return status_ == 0; }
  bool widened(std::size_t run, bool widen) const noexcept {
    return widen && runs_[run].encoding == Encoding::utf8 && !ends_[run].empty() &&
           ends_[run].back() > piece_units;
  }
  constexpr const Kind& kind() const noexcept { return kinds[kind_]; }

  void write_words(std::uint32_t* out, std::byte* texts, bool widen) const noexcept {
    const std::size_t scalar_count = ok() ? kind().scalars.size() : 0;
    const std::size_t section_count = ok() ? kind().sections.size() : 0;
    const std::size_t run_count = ok() ? kind().runs.size() : 0;
    out[header::version] = record_version;
    out[header::words] = static_cast<std::uint32_t>(words());
    out[header::kind] = kind_;
    out[header::status] = status_;
    out[header::scalars] = static_cast<std::uint32_t>(scalar_count);
    out[header::sections] = static_cast<std::uint32_t>(section_count);
    out[header::runs] = static_cast<std::uint32_t>(run_count);
    std::uint32_t* at = out + header::size;
    for (std::size_t i = 0; i < scalar_count; ++i) *at++ = scalars_[i];
    std::uint32_t* descriptors = at;
    std::size_t data = header::size + scalar_count + section_count * section_fields.size() +
                       run_count * run_fields.size();
    for (std::size_t i = 0; i < section_count; ++i) {
      const std::size_t stride = kind().sections[i].fields.size();
      const std::span<const std::uint32_t> rows = sections_[i];
      const std::array<std::uint32_t, section_fields.size()> descriptor{
          static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(stride),
          static_cast<std::uint32_t>(rows.size() / stride), static_cast<std::uint32_t>(data)};
      std::copy(descriptor.begin(), descriptor.end(), descriptors);
      descriptors += descriptor.size();
      if (!rows.empty()) std::memcpy(out + data, rows.data(), rows.size_bytes());
      data += rows.size();
    }
    for (std::size_t i = 0; i < run_count; ++i) {
      const RunText& text = runs_[i];
      Encoding encoding = text.encoding;
      std::size_t byte_size = text.byte_size();
      std::uint32_t address = 0;
      if (texts != nullptr && widened(i, widen)) {
        texts += reinterpret_cast<std::uintptr_t>(texts) % alignof(char16_t);
        address = address_of(texts);
        encoding = Encoding::utf16;
        byte_size = utf8_to_utf16(text.bytes, reinterpret_cast<char16_t*>(texts)) * 2;
        texts += byte_size;
      } else if (texts != nullptr) {
        address = address_of(texts);
        if (text.encoding == Encoding::utf16) {
          if (!text.units.empty()) std::memcpy(texts, text.units.data(), text.byte_size());
        } else if (!text.bytes.empty()) {
          std::memcpy(texts, text.bytes.data(), text.byte_size());
        }
        texts += text.byte_size();
      }
      const std::span<const std::uint32_t> ends = ends_[i];
      const std::array<std::uint32_t, run_fields.size()> descriptor{
          static_cast<std::uint32_t>(data), static_cast<std::uint32_t>(ends.size()),
          static_cast<std::uint32_t>(encoding), address, static_cast<std::uint32_t>(byte_size)};
      std::copy(descriptor.begin(), descriptor.end(), descriptors);
      descriptors += descriptor.size();
      if (!ends.empty()) std::memcpy(out + data, ends.data(), ends.size_bytes());
      data += ends.size();
    }
  }

  // An address within a 32-bit memory (the WebAssembly build's); 0 in a wider one, whose
  // records hand their runs over apart.
  static std::uint32_t address_of(const std::byte* p) noexcept {
    if constexpr (sizeof(void*) == sizeof(std::uint32_t)) {
      return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
    } else {
      return 0;
    }
  }

  std::uint32_t kind_;
  std::uint32_t status_ = 0;
  std::array<std::uint32_t, detail::most_scalars> scalars_{};
  std::array<std::span<const std::uint32_t>, detail::most_sections> sections_{};
  std::array<RunText, detail::most_runs> runs_{};
  std::array<std::span<const std::uint32_t>, detail::most_runs> ends_{};
};

// Offsets and columns are 32-bit numbers: a text of more bytes (or UTF-8 bytes for its units)
// than that is refused with the too-long status, the same in every binding.
constexpr bool too_long(std::uint64_t size) noexcept {
  return size > UINT32_MAX;
}
inline constexpr std::uint32_t status_too_long = status_index("too-long");
inline constexpr std::uint32_t status_bad_layout = status_index("bad-layout");
inline constexpr std::uint32_t status_bad_rules = status_index("bad-rules");

}  // namespace msgscan::record

// Native throughput of the scanner, next to a plain byte loop, glibc memchr and simdjson; and the
// module's UTF-8 check of file contents (is_utf8) next to simdjson's.
//
// Two inputs, each scanned whole on every iteration: a large generated catalogue, and every file
// of the real corpus as its own buffer. Each benchmark is registered once per input, as
// NAME/generated and NAME/corpus. After the run a summary gives every benchmark's throughput as a
// ratio to BM_Recognise on the same input.
//
//   native_bench [--generated=FILE] [--corpus=DIR] [--nested=DIR] [Google Benchmark flags]

#include <benchmark/benchmark.h>
#include <is_utf8.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/block_classifier.h"
#include "json/reader.h"
#include "parser/control_bytes.h"
#include "parser/entries.h"
#include "parser/entry_spans.h"
#include "parser/escape_decoding.h"
#include "parser/unit_escape_decoding.h"
#include "parser/utf16_narrowing.h"
#include "simdjson_fields.h"
#include "util/byte_search.h"
#include "util/utf16_offsets.h"
#include "util/utf16_to_utf8.h"
#include "util/utf8_to_utf16.h"

namespace {

using msgscan::BasicScanCursor;
using msgscan::ByteLoopSearch;
using msgscan::VectorSearch;
using msgscan_bench::SimdjsonFields;

// Filled in two steps: load_generated or load_corpus sets name, texts and bytes, then
// check_entry_counts derives the rest from the finished texts. units and narrowed run parallel to
// texts, so texts[i], units[i] and narrowed[i] are one document, and the first number in an
// escaped_values entry is that i.
struct Input {
  std::string name;
  std::vector<std::string> texts;
  std::vector<std::u16string> units;  // the texts as UTF-16, for the conversions
  std::vector<std::string> narrowed;  // the units narrowed (narrow_utf16)
  // Every value with a backslash, as (text, first unit, units) without its quotes.
  std::vector<std::array<std::size_t, 3>> escaped_values;
  std::unique_ptr<SimdjsonFields> simdjson;  // its own padded copies of the texts
  // UTF-8 size of the texts together. It is the base of bytes/s for the passes over UTF-16 units
  // too.
  std::uint64_t bytes = 0;
  std::uint64_t entries = 0;  // as BM_Recognise counts them
};

// Gives nullopt when the size, the open or the read fails. An empty file is no failure and gives
// an empty string.
std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  // Checked before size is used: on error file_size returns the largest uintmax_t, which must not
  // reach the string's constructor.
  if (error || !in) return std::nullopt;
  std::string text(size, '\0');
  // A file that has shrunk since its size was taken makes the read come up short, which sets the
  // stream's fail bit and ends here as nullopt.
  if (!in.read(text.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return text;
}

void add_text(Input& input, std::string text) {
  // Counted before the move, after which text's content is unspecified.
  input.bytes += text.size();
  input.texts.push_back(std::move(text));
}

// --- One pass over every text of an input; each returns the entries it saw. ---------------------

template <class Search>
std::uint64_t recognise_text(std::string_view text) {
  std::uint64_t entries = 0;
  // Search is the only thing that differs between BM_Recognise (VectorSearch) and BM_ByteLoop
  // (ByteLoopSearch), so their ratio shows what the byte search contributes.
  BasicScanCursor<Search> cursor = msgscan::open_document<Search>(text);
  while (msgscan::has_more(cursor)) {
    std::optional<msgscan::RecognisedEntry> entry = msgscan::recognise_entry(cursor);
    benchmark::DoNotOptimize(entry);
    // A failed entry ends this text but keeps the count so far, so malformed input shows up as a
    // differing count in check_entry_counts.
    if (!entry) break;
    ++entries;
  }
  return entries;
}

// Unlike recognise_text, this hands a finished ParsedEntry to the callback for each entry, so
// BM_Scan against BM_Recognise shows the cost beyond recognising.
std::uint64_t scan_text(std::string_view text) {
  std::uint64_t entries = 0;
  msgscan::for_each_entry(text, [&](msgscan::ParsedEntry&& message) {
    benchmark::DoNotOptimize(message);
    ++entries;
    return true;
  });
  return entries;
}

// Counts quotes, not entries: the floor of any scan that must visit every quote.
std::uint64_t memchr_quotes(std::string_view text) {
  std::uint64_t quotes = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  // An empty text never enters the loop, so memchr is not called for it.
  while (p != end) {
    const void* hit = std::memchr(p, '"', static_cast<std::size_t>(end - p));
    if (hit == nullptr) break;
    // Steps past the hit, or the next search would find the same quote again. A quote in the last
    // byte makes p equal end and stops the loop. The text {"a":"b"} counts 4; an escaped quote
    // inside a string counts as well.
    p = static_cast<const char*>(hit) + 1;
    ++quotes;
  }
  return quotes;
}

// Sums what per_text returns for each text, in order. bm_pass hands the sum to DoNotOptimize,
// which keeps the compiler from dropping the work behind it.
template <class PerText>
std::uint64_t over_texts(const Input& input, PerText per_text) {
  std::uint64_t total = 0;
  for (const std::string& text : input.texts) total += per_text(text);
  return total;
}

std::uint64_t pass_scan(const Input& in) {
  return over_texts(in, scan_text);
}
std::uint64_t pass_recognise(const Input& in) {
  return over_texts(in, recognise_text<VectorSearch>);
}
// The structured catalogues' strict reading (a tape of every token), over the same flat texts:
// how the flat recogniser compares with the other scanner of the module.
std::uint64_t pass_structure_scan(const Input& in) {
  return over_texts(in, [](std::string_view text) -> std::uint64_t {
    const std::optional<msgscan::StructureScan> scan = msgscan::scan_structure(text);
    return scan ? scan->tokens.size() / 2 : 0;
  });
}
// The block classifier alone over the same texts, in the reader's batches: the floor of a reading
// that takes its structure from the classifier.
std::uint64_t pass_block_classifier(const Input& in) {
  namespace blocks = msgscan::block_classifier;
  const blocks::Backend& backend = blocks::preferred_backend();
  return over_texts(in, [&backend](std::string_view text) -> std::uint64_t {
    std::array<blocks::BlockMasks, 32> masks;
    blocks::BlockCarry carry;
    std::uint64_t structurals = 0;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t count =
          blocks::classify_text(backend, text, at, masks.size(), masks.data(), carry);
      for (std::size_t i = 0; i < count; ++i) {
        structurals +=
            static_cast<std::uint64_t>(std::popcount(masks[i].structurals & ~masks[i].in_string));
      }
      at += count * blocks::block_size;
    }
    return structurals;
  });
}
std::uint64_t pass_byte_loop(const Input& in) {
  return over_texts(in, recognise_text<ByteLoopSearch>);
}
std::uint64_t pass_memchr(const Input& in) {
  return over_texts(in, memchr_quotes);
}
std::uint64_t pass_is_utf8(const Input& in) {
  return over_texts(in, [](std::string_view text) -> std::uint64_t {
    return is_utf8(text.data(), text.size()) ? 1 : 0;
  });
}
std::uint64_t pass_simdjson_utf8(const Input& in) {
  return in.simdjson->valid_utf8_texts();
}

// The text conversions the binding runs around a scan, each over every text. Their outputs go to
// one buffer, sized for the largest text, so that no pass allocates.
std::size_t largest_text(const Input& in) {
  // Measured in UTF-8 bytes, which is also enough room in UTF-16 units: no character takes more
  // units than bytes. A two-byte letter needs 1 unit and a four-byte emoji 2.
  std::size_t largest = 0;
  for (const std::string& text : in.texts) largest = std::max(largest, text.size());
  return largest;
}
std::uint64_t pass_tally(const Input& in) {
  return over_texts(in, [](std::string_view text) -> std::uint64_t {
    // One number out of the tally is enough to keep the call alive in the benchmark.
    return msgscan::tally_json_bytes(text).controls;
  });
}
std::uint64_t pass_utf16_length(const Input& in) {
  return over_texts(in, [](std::string_view text) -> std::uint64_t {
    return msgscan::utf16_length(text.data(), text.data() + text.size());
  });
}
std::uint64_t pass_utf8_to_utf16(const Input& in) {
  static std::u16string out(largest_text(in), u'\0');
  return over_texts(in, [](std::string_view text) -> std::uint64_t {
    return msgscan::utf8_to_utf16(text, out.data());
  });
}
std::uint64_t pass_utf16_to_utf8(const Input& in) {
  static std::string out(largest_text(in) * msgscan::utf8_bytes_per_unit, '\0');
  std::uint64_t total = 0;
  for (const std::u16string& units : in.units) {
    // Each text is converted and also measured with utf8_length, so this benchmark holds the work
    // of BM_Utf8Length on top of the conversion.
    total += msgscan::utf16_to_utf8(units, out.data()).size + msgscan::utf8_length(units);
  }
  return total;
}
// The length computation alone, to be set against pass_utf16_to_utf8, which includes it.
std::uint64_t pass_utf8_length(const Input& in) {
  std::uint64_t total = 0;
  for (const std::u16string& units : in.units) total += msgscan::utf8_length(units);
  return total;
}
// What the binding runs over a JavaScript string's units: the narrowing, then every entry's
// spans, byte column and decoded value, which the binding makes UTF-16 units of unless it is
// ASCII (for the host's string).
std::uint64_t pass_spans16(const Input& in) {
  static std::string narrowed(largest_text(in), '\0');
  static std::u16string back(largest_text(in), u'\0');
  std::uint64_t entries = 0;
  for (const std::u16string& units : in.units) {
    // Must come before the scan, which reads both the narrowed bytes and the narrowing result. The
    // buffer is overwritten for each text.
    const msgscan::NarrowedUnits narrowing = msgscan::narrow_utf16(units, narrowed.data());
    // The buffer can be longer than this text, so the view is cut to units.size(): narrowing
    // yields one byte per unit, and positions mean the same in both.
    const msgscan::ScanEnd end = msgscan::for_each_entry_span(
        units, {narrowed.data(), units.size()}, narrowing,
        [&](const msgscan::EntrySpan& span, const msgscan::SharedText* value) {
          benchmark::DoNotOptimize(span);
          // value is null unless the entry's value had an escape to decode; check_entry_counts
          // relies on the same rule. A decoded value that is pure ASCII skips the conversion to
          // UTF-16.
          if (value != nullptr && !msgscan::is_ascii(value->view())) {
            benchmark::DoNotOptimize(msgscan::utf8_to_utf16(value->view(), back.data()));
          }
          ++entries;
          return true;
        });
    benchmark::DoNotOptimize(end);
  }
  return entries;
}
// The same with the decoded values made straight from the units.
std::uint64_t pass_spans16_units(const Input& in) {
  // No second buffer for converted values is needed here, as the callback already receives UTF-16
  // units.
  static std::string narrowed(largest_text(in), '\0');
  std::uint64_t entries = 0;
  for (const std::u16string& units : in.units) {
    const msgscan::NarrowedUnits narrowing = msgscan::narrow_utf16(units, narrowed.data());
    const msgscan::ScanEnd end = msgscan::for_each_entry_span_utf16(
        units, {narrowed.data(), units.size()}, narrowing,
        [&](const msgscan::EntrySpan& span, const std::u16string_view* value) {
          benchmark::DoNotOptimize(span);
          benchmark::DoNotOptimize(value);
          ++entries;
          return true;
        });
    benchmark::DoNotOptimize(end);
  }
  return entries;
}
// Every escaped value's decoding as the binding has it done for a string: the units as UTF-8,
// decoded, and (what the binding adds for a value that is not ASCII) back to UTF-16 units; next
// to the decoding straight from the units.
std::uint64_t pass_decode_through_utf8(const Input& in) {
  static std::string utf8(largest_text(in) * msgscan::utf8_bytes_per_unit, '\0');
  static std::u16string back(largest_text(in), u'\0');
  std::uint64_t total = 0;
  // first and size count UTF-16 units from the start of units[text], with the quotes already left
  // out.
  for (const auto& [text, first, size] : in.escaped_values) {
    const std::span<const char16_t> value(in.units[text].data() + first, size);
    const msgscan::Utf8Conversion converted = msgscan::utf16_to_utf8(value, utf8.data());
    msgscan::Result<msgscan::SharedText, msgscan::DecodeFailure> decoded =
        msgscan::try_decode_escapes({utf8.data(), converted.size});
    // A value that cannot be decoded adds nothing, and the pass goes on with the next one.
    if (!decoded.ok()) continue;
    const std::string_view bytes = decoded.value().view();
    // Either branch adds a number of UTF-16 units, since an ASCII byte becomes exactly one unit.
    total += msgscan::is_ascii(bytes) ? bytes.size() : msgscan::utf8_to_utf16(bytes, back.data());
  }
  return total;
}
// The texts come from UTF-8 files: no lone surrogate.
std::uint64_t pass_decode_units(const Input& in) {
  static std::u16string out(largest_text(in), u'\0');
  std::uint64_t total = 0;
  for (const auto& [text, first, size] : in.escaped_values) {
    const std::span<const char16_t> value(in.units[text].data() + first, size);
    // narrowed has one byte for each unit, so the same first and size cut the same value out of
    // both.
    total += msgscan::decode_unit_escapes(value, {in.narrowed[text].data() + first, size}, false,
                                          out.data())
                 .size;
  }
  return total;
}
std::uint64_t pass_narrow(const Input& in) {
  static std::string out(largest_text(in), '\0');
  std::uint64_t total = 0;
  for (const std::u16string& units : in.units) {
    // Only the count of control characters is summed; the narrowed bytes themselves are left in
    // out and overwritten by the next text.
    total += msgscan::narrow_utf16(units, out.data()).tally.controls;
  }
  return total;
}

// --- Benchmarks ----------------------------------------------------------------------------------

void set_counters(benchmark::State& state, const Input& input) {
  // Every benchmark is charged the input's UTF-8 bytes, whatever form it really reads. On one
  // input the ratio of two rates is therefore the inverse ratio of their times: half the time per
  // iteration gives twice the bytes/s.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.bytes));
  // Every benchmark reports the input's entries, so entries/s compare like bytes/s do.
  state.counters["entries_per_second"] = benchmark::Counter(
      static_cast<double>(input.entries), benchmark::Counter::kIsIterationInvariantRate);
}

// Pass is a template argument, so the call's target is known at compile time. The input is held by
// pointer and has to stay in place until the benchmarks have run.
template <std::uint64_t (*Pass)(const Input&)>
void bm_pass(benchmark::State& state, const Input* input) {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
  for (auto _ : state) benchmark::DoNotOptimize(Pass(*input));
  // Set after the loop, when state.iterations() is final.
  set_counters(state, *input);
}

// Separate from bm_pass because this pass can fail, and a failure has to be reported instead of
// timed.
void bm_simdjson(benchmark::State& state, const Input* input) {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
  for (auto _ : state) {
    const std::optional<std::uint64_t> fields = input->simdjson->pass();
    if (!fields) {
      // SkipWithError does not leave the loop by itself, hence the break. ReportRuns passes over a
      // run marked this way, so the summary then has no simdjson row and no target that depends on
      // one.
      state.SkipWithError("simdjson rejected the input");
      break;
    }
    benchmark::DoNotOptimize(*fields);
  }
  set_counters(state, *input);
}

// simdjson's on-demand walk of every value, nested ones too: what the strict reader's tape is
// measured against.
void bm_simdjson_walk(benchmark::State& state, const Input* input) {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
  for (auto _ : state) {
    const std::optional<std::uint64_t> values = input->simdjson->walk();
    if (!values) {
      state.SkipWithError("simdjson rejected the input");
      break;
    }
    benchmark::DoNotOptimize(*values);
  }
  set_counters(state, *input);
}

// --- Summary -------------------------------------------------------------------------------------

// Forwards everything to the chosen display reporter and keeps each benchmark's throughput.
class SummaryReporter : public benchmark::BenchmarkReporter {
 public:
  explicit SummaryReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner)
      : inner_(std::move(inner)) {}

  bool ReportContext(const Context& context) override {
    // The library sets the streams on this reporter only, so they are handed on before the inner
    // one prints its first line.
    inner_->SetOutputStream(&GetOutputStream());
    inner_->SetErrorStream(&GetErrorStream());
    return inner_->ReportContext(context);
  }

  // Called with the runs of a benchmark and, when it is repeated, their aggregates. Samples are
  // picked out first; then the whole list goes on to the inner reporter, including runs skipped
  // here.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      auto rate = run.counters.find("bytes_per_second");
      auto entries = run.counters.find("entries_per_second");
      if (rate == run.counters.end() || entries == run.counters.end()) continue;
      // function_name is the name given at registration, such as BM_Scan/corpus, without the
      // suffixes the library adds for options or aggregates. Repetitions thus meet in one sample,
      // and rate_of can find it by the plain name.
      Sample& sample = samples_[run.run_name.function_name];
      // Aggregates such as the mean or the standard deviation must stay out of the sums, which are
      // for single runs. Only the median is kept, in its own field.
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") sample.median = {rate->second, entries->second};
      } else {
        sample.bytes_sum += rate->second;
        sample.entries_sum += entries->second;
        ++sample.runs;
      }
    }
    inner_->ReportRuns(runs);
  }

  void Finalize() override { inner_->Finalize(); }

  // Bytes/s and entries/s of the named benchmark: the median of repetitions when there is one.
  std::optional<std::pair<double, double>> rate_of(const std::string& name) const {
    auto it = samples_.find(name);
    if (it == samples_.end()) return std::nullopt;
    const Sample& s = it->second;
    // The median wins over the mean of the runs. For runs of 90, 100 and 140 it gives 100, where
    // the mean would be 110.
    if (s.median) return s.median;
    // A sample can exist without runs or a median, when only other aggregates arrived; this also
    // avoids dividing by zero.
    if (s.runs == 0) return std::nullopt;
    return std::pair{s.bytes_sum / s.runs, s.entries_sum / s.runs};
  }

 private:
  // In median, first is bytes/s and second is entries/s, the same order that rate_of returns.
  struct Sample {
    std::optional<std::pair<double, double>> median;
    double bytes_sum = 0;
    double entries_sum = 0;
    int runs = 0;
  };
  std::unique_ptr<benchmark::BenchmarkReporter> inner_;
  std::map<std::string, Sample> samples_;
};

constexpr const char* benchmark_names[] = {
    "BM_Scan",     "BM_Recognise",    "BM_ByteLoop",      "BM_MemchrQuotes",
    "BM_Simdjson", "BM_SimdjsonWalk", "BM_StructureScan", "BM_BlockClassifier"};

// at_least is the lowest accepted value of faster's bytes/s divided by slower's. It can be below
// 1: with 0.5, BM_Scan may take up to twice as long as BM_Simdjson.
struct Target {
  const char* faster;
  const char* slower;
  double at_least;
};
constexpr Target targets[] = {{"BM_Recognise", "BM_Simdjson", 1.3},
                              {"BM_Recognise", "BM_ByteLoop", 2.5},
                              {"BM_Scan", "BM_Simdjson", 0.5}};

void print_summary(std::FILE* out, const SummaryReporter& reporter,
                   const std::vector<Input>& inputs) {
  std::fprintf(out, "\nThroughput relative to BM_Recognise on the same input\n");
  std::fprintf(out, "%-24s %10s %14s %8s\n", "benchmark", "MB/s", "Mentries/s", "ratio");
  for (const Input& input : inputs) {
    // Empty when BM_Recognise did not run, for instance because of a benchmark filter; the ratio
    // column then shows n/a.
    const auto base = reporter.rate_of("BM_Recognise/" + input.name);
    for (const char* bench : benchmark_names) {
      const std::string name = std::string(bench) + "/" + input.name;
      const auto rate = reporter.rate_of(name);
      // A benchmark that was filtered out or failed gets no row.
      if (!rate) continue;
      std::fprintf(out, "%-24s %10.1f %14.2f", name.c_str(), rate->first / 1e6, rate->second / 1e6);
      if (base) {
        // With a base of 1000 MB/s, a benchmark at 2500 MB/s prints 2.50x.
        std::fprintf(out, " %7.2fx\n", rate->first / base->first);
      } else {
        std::fprintf(out, " %8s\n", "n/a");
      }
    }
  }
  std::fprintf(out, "\nTargets\n");
  for (const Input& input : inputs) {
    for (const Target& t : targets) {
      const auto fast = reporter.rate_of(std::string(t.faster) + "/" + input.name);
      const auto slow = reporter.rate_of(std::string(t.slower) + "/" + input.name);
      // A target is judged only when both of its benchmarks have a rate on this input.
      if (!fast || !slow) continue;
      const double ratio = fast->first / slow->first;
      // The comparison uses the unrounded ratio, so 1.296 prints as 1.30x and still misses a
      // target of 1.3. A miss is only printed; main returns 0 all the same.
      std::fprintf(out, "%-10s %s / %s = %.2fx (target >= %.1fx): %s\n", input.name.c_str(),
                   t.faster, t.slower, ratio, t.at_least, ratio >= t.at_least ? "met" : "MISSED");
    }
  }
}

// --- Inputs and entry-count agreement ------------------------------------------------------------

std::optional<Input> load_generated(const std::string& path) {
  std::optional<std::string> text = read_file(path);
  if (!text) return std::nullopt;
  Input input;
  // The name becomes the suffix of the registered benchmarks, and print_summary looks the rates up
  // by it.
  input.name = "generated";
  add_text(input, std::move(*text));
  return input;
}

std::optional<Input> load_corpus(const std::string& dir, const char* name = "corpus") {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  if (error || files.empty()) return std::nullopt;
  std::sort(files.begin(), files.end());
  Input input;
  input.name = name;
  for (const auto& file : files) {
    std::optional<std::string> text = read_file(file);
    if (!text) return std::nullopt;
    add_text(input, std::move(*text));
  }
  return input;
}

// Counts entries once with each scanner and simdjson; they should all agree on valid catalogues.
void check_entry_counts(Input& input) {
  // This function also prepares what the passes need (simdjson, units, narrowed, escaped_values
  // and entries), so it has to run once on an input before any benchmark uses it.
  input.simdjson = std::make_unique<SimdjsonFields>(input.texts);
  for (const std::string& text : input.texts) {
    // One unit per byte is the upper bound; the resize below cuts the string to the units really
    // written.
    std::u16string units(text.size(), u'\0');
    units.resize(msgscan::utf8_to_utf16(text, units.data()));
    std::string narrowed(units.size(), '\0');
    const msgscan::NarrowedUnits narrowing = msgscan::narrow_utf16(units, narrowed.data());
    msgscan::for_each_entry_span(
        units, narrowed, narrowing,
        [&](const msgscan::EntrySpan& span, const msgscan::SharedText* v) {
          if (v != nullptr) {
            // input.units.size() is the index this text is about to get, as its units are appended
            // only after the scan. The span includes both quotes: a value of six units at 10 to 16
            // is stored as first 11, size 4.
            input.escaped_values.push_back(
                {input.units.size(), span.value_start + 1, span.value_end - span.value_start - 2});
          }
          return true;
        });
    // Moved only now, because the scan above reads units and narrowed.
    input.units.push_back(std::move(units));
    input.narrowed.push_back(std::move(narrowed));
  }
  const std::uint64_t scan = pass_scan(input);
  const std::uint64_t recognise = pass_recognise(input);
  const std::uint64_t byte_loop = pass_byte_loop(input);
  const std::optional<std::uint64_t> fields = input.simdjson->pass();
  // The recogniser's count is the one behind entries/s in every benchmark.
  input.entries = recognise;
  std::fprintf(stderr, "%s: %zu texts, %llu bytes, %llu entries\n", input.name.c_str(),
               input.texts.size(), static_cast<unsigned long long>(input.bytes),
               static_cast<unsigned long long>(recognise));
  // A disagreement, or a text simdjson rejects, only warns. The benchmarks still run, but their
  // entries/s then rest on a disputed count.
  if (!fields || scan != recognise || byte_loop != recognise || *fields != recognise) {
    std::fprintf(stderr,
                 "WARNING: %s: entry counts differ: BM_Scan %llu, BM_Recognise %llu, BM_ByteLoop "
                 "%llu, simdjson fields %s\n",
                 input.name.c_str(), static_cast<unsigned long long>(scan),
                 static_cast<unsigned long long>(recognise),
                 static_cast<unsigned long long>(byte_loop),
                 fields ? std::to_string(*fields).c_str() : "(rejected)");
  }
}

std::string backend_names() {
  std::string names;
  const msgscan::byte_search::BackendList list = msgscan::byte_search::available_backends();
  for (const auto* b = list.begin; b != list.end; ++b) {
    // The comma goes before each name but the first, so one backend gives a plain name and an
    // empty list an empty string.
    if (!names.empty()) names += ",";
    names += b->name;
  }
  return names;
}

// Takes out our own flags; everything else is left for Google Benchmark.
std::optional<std::string> take_flag(int& argc, char** argv, std::string_view flag) {
  std::optional<std::string> value;
  // argv[0], the program name, stays where it is.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // The equals sign must follow the flag directly. --corpus=x matches; --corpus alone and
    // --corpusx=1 do not, and stay in argv. --corpus= matches with an empty value, which is not
    // the same as no value.
    if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag && arg[flag.size()] == '=') {
      // If the flag is given more than once, the last one wins.
      value = std::string(arg.substr(flag.size() + 1));
    } else {
      // Closes the gaps in place. kept never exceeds i, so no argument is overwritten before it is
      // read: from prog --corpus=d --x remain prog --x, with argc 2.
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return value;
}

// Only reads the flag and leaves it in argv for the library. The last occurrence counts, and
// without one the format is console.
std::string format_flag(int argc, char** argv) {
  constexpr std::string_view flag = "--benchmark_format=";
  std::string format = "console";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, flag.size()) == flag) format = arg.substr(flag.size());
  }
  return format;
}

// Handing the library a reporter of our own replaces the one it would choose from the flag, so
// that choice is repeated here. Any format but json gets the console table.
std::unique_ptr<benchmark::BenchmarkReporter> make_display_reporter(const std::string& format) {
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  // Colour only on a terminal, so that output sent to a file or pipe has no colour codes in it.
  return std::make_unique<benchmark::ConsoleReporter>(
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                            : benchmark::ConsoleReporter::OO_Tabular);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string generated_path =
      take_flag(argc, argv, "--generated").value_or(MSGSCAN_GENERATED_CATALOGUE);
  const std::string corpus_dir = take_flag(argc, argv, "--corpus").value_or(MSGSCAN_CORPUS_DIR);
  // Nested catalogues (e.g. from test/support/catalogues.js), each file its own text: the strict
  // reader's inputs. Optional.
  const std::optional<std::string> nested_dir = take_flag(argc, argv, "--nested");
  const std::string format = format_flag(argc, argv);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::vector<Input> inputs;
  if (std::optional<Input> generated = load_generated(generated_path)) {
    inputs.push_back(std::move(*generated));
  } else {
    std::fprintf(stderr,
                 "cannot read the generated catalogue %s (make it with test/support/generate.js)\n",
                 generated_path.c_str());
    return 1;
  }
  if (std::optional<Input> corpus = load_corpus(corpus_dir)) {
    inputs.push_back(std::move(*corpus));
  } else {
    std::fprintf(stderr, "cannot read the corpus in %s\n", corpus_dir.c_str());
    return 1;
  }
  if (nested_dir) {
    if (std::optional<Input> nested = load_corpus(*nested_dir, "nested")) {
      inputs.push_back(std::move(*nested));
    } else {
      std::fprintf(stderr, "cannot read the nested catalogues in %s\n", nested_dir->c_str());
      return 1;
    }
  }
  for (Input& input : inputs) check_entry_counts(input);

  benchmark::AddCustomContext("byte_search_backends", backend_names());
  benchmark::AddCustomContext("simdjson_kernel", SimdjsonFields::kernel());

  for (const Input& input : inputs) {
    const Input* in = &input;
    const std::string suffix = "/" + input.name;
    benchmark::RegisterBenchmark(("BM_Scan" + suffix).c_str(), bm_pass<pass_scan>, in);
    benchmark::RegisterBenchmark(("BM_Recognise" + suffix).c_str(), bm_pass<pass_recognise>, in);
    benchmark::RegisterBenchmark(("BM_ByteLoop" + suffix).c_str(), bm_pass<pass_byte_loop>, in);
    benchmark::RegisterBenchmark(("BM_BlockClassifier" + suffix).c_str(),
                                 bm_pass<pass_block_classifier>, in);
    benchmark::RegisterBenchmark(("BM_StructureScan" + suffix).c_str(),
                                 bm_pass<pass_structure_scan>, in);
    benchmark::RegisterBenchmark(("BM_MemchrQuotes" + suffix).c_str(), bm_pass<pass_memchr>, in);
    benchmark::RegisterBenchmark(("BM_Simdjson" + suffix).c_str(), bm_simdjson, in);
    benchmark::RegisterBenchmark(("BM_SimdjsonWalk" + suffix).c_str(), bm_simdjson_walk, in);
    benchmark::RegisterBenchmark(("BM_Utf8IsUtf8" + suffix).c_str(), bm_pass<pass_is_utf8>, in);
    benchmark::RegisterBenchmark(("BM_Utf8Simdjson" + suffix).c_str(), bm_pass<pass_simdjson_utf8>,
                                 in);
    benchmark::RegisterBenchmark(("BM_Tally" + suffix).c_str(), bm_pass<pass_tally>, in);
    benchmark::RegisterBenchmark(("BM_Utf16Length" + suffix).c_str(), bm_pass<pass_utf16_length>,
                                 in);
    benchmark::RegisterBenchmark(("BM_Utf8ToUtf16" + suffix).c_str(), bm_pass<pass_utf8_to_utf16>,
                                 in);
    benchmark::RegisterBenchmark(("BM_Utf16ToUtf8" + suffix).c_str(), bm_pass<pass_utf16_to_utf8>,
                                 in);
    benchmark::RegisterBenchmark(("BM_Narrow" + suffix).c_str(), bm_pass<pass_narrow>, in);
    benchmark::RegisterBenchmark(("BM_Utf8Length" + suffix).c_str(), bm_pass<pass_utf8_length>, in);
    benchmark::RegisterBenchmark(("BM_Spans16" + suffix).c_str(), bm_pass<pass_spans16>, in);
    benchmark::RegisterBenchmark(("BM_Spans16Units" + suffix).c_str(), bm_pass<pass_spans16_units>,
                                 in);
    benchmark::RegisterBenchmark(("BM_DecodeThroughUtf8" + suffix).c_str(),
                                 bm_pass<pass_decode_through_utf8>, in);
    benchmark::RegisterBenchmark(("BM_DecodeUnits" + suffix).c_str(), bm_pass<pass_decode_units>,
                                 in);
  }

  SummaryReporter reporter(make_display_reporter(format));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Machine-readable output keeps stdout to itself.
  print_summary(format == "json" ? stderr : stdout, reporter, inputs);
  benchmark::Shutdown();
  return 0;
}

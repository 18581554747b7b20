#pragma once
// simdjson's on-demand API over a set of catalogue texts, for the native benchmark.
//
// simdjson finds the structure of a text with a kernel chosen at run time, but its on-demand walk
// (strings unescaped, fields read) is compiled for the instruction set of the file that includes
// it. So this part of the benchmark lives in one source file built with its own -march, and
// nothing else includes simdjson.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace msgscan_bench {

class SimdjsonFields {
 public:
  // Keeps padded copies of the texts (simdjson reads past the end of its input).
  explicit SimdjsonFields(const std::vector<std::string>& texts);
  ~SimdjsonFields();
  SimdjsonFields(const SimdjsonFields&) = delete;
  SimdjsonFields& operator=(const SimdjsonFields&) = delete;

  // Iterates the top-level object of every text, unescaping each key and reading each value as a
  // string. The number of fields, or nothing when simdjson rejects a text.
  std::optional<std::uint64_t> pass() noexcept;

  // Walks every value of every text, nested objects and arrays too: each key unescaped, each
  // string read, each other scalar's raw text taken. The number of values, or nothing when
  // simdjson rejects a text. The recognition that the strict reader's tape stands against.
  std::optional<std::uint64_t> walk() noexcept;

  // simdjson's UTF-8 check (its kernel chosen at run time) over every text: how many are valid.
  std::uint64_t valid_utf8_texts() const noexcept;

  // The kernel that simdjson_fields.cpp was compiled for ("icelake", "haswell", "fallback", ...).
  static std::string kernel();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace msgscan_bench

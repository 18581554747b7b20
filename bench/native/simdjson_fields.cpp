#include "simdjson_fields.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <string_view>

namespace msgscan_bench {

struct SimdjsonFields::State {
  std::vector<simdjson::padded_string> texts;
  simdjson::ondemand::parser parser;
  bool ready = false;
};

SimdjsonFields::SimdjsonFields(const std::vector<std::string>& texts)
    : state_(std::make_unique<State>()) {
  std::size_t largest = 0;
  for (const std::string& text : texts) {
    state_->texts.emplace_back(text);
    largest = std::max(largest, text.size());
  }
  // Capacity up front, so that no pass pays for growing the parser.
  state_->ready = state_->parser.allocate(largest) == simdjson::SUCCESS;
}

SimdjsonFields::~SimdjsonFields() = default;

namespace {

std::optional<std::uint64_t> fields_of(simdjson::ondemand::parser& parser,
                                       const simdjson::padded_string& text) noexcept {
  using simdjson::SUCCESS;
  simdjson::ondemand::document doc;
  if (parser.iterate(text).get(doc) != SUCCESS) return std::nullopt;
  simdjson::ondemand::object object;
  if (doc.get_object().get(object) != SUCCESS) return std::nullopt;
  std::uint64_t fields = 0;
  for (auto field_result : object) {
    simdjson::ondemand::field field;
    std::string_view key;
    std::string_view value;
    if (std::move(field_result).get(field) != SUCCESS) return std::nullopt;
    if (field.unescaped_key().get(key) != SUCCESS) return std::nullopt;
    if (field.value().get_string().get(value) != SUCCESS) return std::nullopt;
    benchmark::DoNotOptimize(key);
    benchmark::DoNotOptimize(value);
    ++fields;
  }
  return fields;
}

}  // namespace

std::optional<std::uint64_t> SimdjsonFields::pass() noexcept {
  if (!state_->ready) return std::nullopt;
  std::uint64_t total = 0;
  for (const simdjson::padded_string& text : state_->texts) {
    const std::optional<std::uint64_t> fields = fields_of(state_->parser, text);
    if (!fields) return std::nullopt;
    total += *fields;
  }
  return total;
}

std::uint64_t SimdjsonFields::valid_utf8_texts() const noexcept {
  std::uint64_t valid = 0;
  for (const simdjson::padded_string& text : state_->texts) {
    valid += simdjson::validate_utf8(text.data(), text.size()) ? 1 : 0;
  }
  return valid;
}

std::string SimdjsonFields::kernel() {
  return simdjson::builtin::implementation().name();
}

}  // namespace msgscan_bench

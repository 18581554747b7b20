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

// The values under `value`, itself counted; false when simdjson rejects the text. Depth is
// bounded by simdjson's own limit.
bool walk_value(simdjson::ondemand::value value, std::uint64_t& values) noexcept {
  using simdjson::SUCCESS;
  ++values;
  simdjson::ondemand::json_type type;
  if (value.type().get(type) != SUCCESS) return false;
  switch (type) {
    case simdjson::ondemand::json_type::object: {
      simdjson::ondemand::object object;
      if (value.get_object().get(object) != SUCCESS) return false;
      for (auto field_result : object) {
        simdjson::ondemand::field field;
        std::string_view key;
        if (std::move(field_result).get(field) != SUCCESS) return false;
        if (field.unescaped_key().get(key) != SUCCESS) return false;
        benchmark::DoNotOptimize(key);
        if (!walk_value(field.value(), values)) return false;
      }
      return true;
    }
    case simdjson::ondemand::json_type::array: {
      simdjson::ondemand::array array;
      if (value.get_array().get(array) != SUCCESS) return false;
      for (auto element : array) {
        simdjson::ondemand::value inner;
        if (std::move(element).get(inner) != SUCCESS) return false;
        if (!walk_value(inner, values)) return false;
      }
      return true;
    }
    case simdjson::ondemand::json_type::string: {
      std::string_view text;
      if (value.get_string().get(text) != SUCCESS) return false;
      benchmark::DoNotOptimize(text);
      return true;
    }
    default: {
      std::string_view raw = value.raw_json_token();
      benchmark::DoNotOptimize(raw);
      return true;
    }
  }
}

}  // namespace

std::optional<std::uint64_t> SimdjsonFields::walk() noexcept {
  if (!state_->ready) return std::nullopt;
  std::uint64_t total = 0;
  for (const simdjson::padded_string& text : state_->texts) {
    simdjson::ondemand::document doc;
    simdjson::ondemand::value root;
    if (state_->parser.iterate(text).get(doc) != simdjson::SUCCESS) return std::nullopt;
    if (doc.get_value().get(root) != simdjson::SUCCESS) return std::nullopt;
    if (!walk_value(root, total)) return std::nullopt;
  }
  return total;
}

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

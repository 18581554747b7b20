#include "usage/usage_output.h"

#include "util/utf16_offsets.h"

namespace msgscan::usage {
namespace {

// The next field of a tab-separated line, `line` left after it.
std::string_view next_field(std::string_view& line) noexcept {
  const std::size_t tab = line.find('\t');
  const std::string_view field = line.substr(0, tab);
  line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  return field;
}

}  // namespace

bool parse_rules(std::string_view text, RuleSet& out) {
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty()) continue;
    const std::string_view kind = next_field(line);
    if (kind == "nojsx" && line.empty()) {
      out.jsx = false;
      continue;
    }
    if (kind == "msgnames" && line.empty()) {
      out.message_names = true;
      continue;
    }
    if (kind == "vue" && line.empty()) {
      out.vue = true;
      continue;
    }
    if (kind == "svelte" && line.empty()) {
      out.svelte = true;
      continue;
    }
    if (kind == "literals" && line.empty()) {
      out.literals = true;
      continue;
    }
    if (kind == "angular" && line.empty()) {
      out.angular = true;
      out.jsx = false;
      continue;
    }
    if (kind == "keycomments" && line.empty()) {
      out.key_comments = true;
      continue;
    }
    if (kind == "dart" && line.empty()) {
      out.dart = true;
      out.jsx = false;
      continue;
    }
    const std::string_view first = next_field(line);
    const std::string_view second = next_field(line);
    if (first.empty() || !line.empty()) return false;
    if (kind == "call") {
      out.calls.push_back({first, second});
    } else if (kind == "accessor" && (second.empty() || second == "call")) {
      out.accessors.push_back({first, second == "call"});
    } else if (kind == "directive" && second.empty()) {
      out.directives.push_back(first);
    } else if (kind == "pipe" && second.empty()) {
      out.pipes.push_back(first);
    } else if (kind == "jsx" && !second.empty()) {
      out.attributes.push_back({first, second});
    } else {
      return false;
    }
  }
  return true;
}

UsageOutput read_usages(std::string_view text, const UsageRules& rules) {
  Vector<Usage> usages = find_usages(text, rules);
  fill_unit_offsets(text, usages);
  UsageOutput out;
  out.numbers.reserve(1 + usages.size() * usage_stride);
  out.numbers.push_back(usage_stride);
  std::uint64_t key_units = 0;
  for (const Usage& usage : usages) {
    out.keys.append(usage.key);
    key_units += utf16_length(usage.key.data(), usage.key.data() + usage.key.size());
    // In usage_fields' order.
    const std::array<std::uint32_t, usage_stride> numbers{usage.rule,
                                                          usage.dynamic ? 1u : 0u,
                                                          usage.unit_start,
                                                          usage.unit_end,
                                                          usage.line,
                                                          usage.col,
                                                          static_cast<std::uint32_t>(key_units)};
    out.numbers.insert(out.numbers.end(), numbers.begin(), numbers.end());
  }
  for (const char c : out.keys) out.ascii = out.ascii && static_cast<unsigned char>(c) < 0x80;
  return out;
}

}  // namespace msgscan::usage

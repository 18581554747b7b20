// The usage reader over arbitrary bytes, with JSX on and off, as Dart, as a Vue, a Svelte and an
// Angular component, and as a text of `__MSG_name__` placeholders: it ends, reads nothing past the
// text (the exact-size copy), and gives usages in order of their starts, each within the text, a
// static one starting at its literal's quote or its placeholder, a literal that is no key at its
// quote and a key comment at its comment; on whole UTF-8 sequences, unit offsets that never pass
// the byte offsets.

#include <array>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "usage/usage_reader.h"

namespace {

using msgscan_fuzz::check;
using namespace msgscan::usage;

constexpr std::array<CallRule, 4> calls = {{
    {"t", ""},
    {"i18n.t", ""},
    {"formatMessage", "id"},
    {"defineMessages", "id"},
}};
constexpr std::array<JsxRule, 1> attributes = {{{"Trans", "i18nKey"}}};

constexpr std::array<std::string_view, 1> directives = {"v-t"};
constexpr std::array<AccessorRule, 2> accessors = {
    {{"AppLocalizations.of", true}, {"context.l10n", false}}};
constexpr std::array<std::string_view, 1> pipes = {"translate"};

void check_usages(std::string_view text, bool jsx, bool message_names = false, bool vue = false,
                  bool svelte = false, bool dart = false, bool angular = false) {
  UsageRules rules;
  rules.calls = calls;
  rules.attributes = attributes;
  rules.directives = directives;
  rules.jsx = jsx;
  rules.message_names = message_names;
  rules.vue = vue;
  rules.svelte = svelte;
  rules.dart = dart;
  rules.accessors = accessors;
  rules.literals = true;
  rules.key_comments = true;
  rules.angular = angular;
  if (angular) rules.pipes = pipes;
  const std::uint32_t literal = literal_rule(rules);
  Vector<Usage> usages = find_usages(text, rules);
  std::uint32_t last_start = 0;
  for (const Usage& usage : usages) {
    check(usage.start >= last_start, "usages in order of their starts");
    check(usage.start <= usage.end && usage.end <= text.size(), "a usage within the text");
    check(usage.line >= 1 && usage.col >= 1, "lines and columns from 1");
    check(usage.rule <= literal + 1, "a usage names its rule, or is a literal or a comment");
    if (usage.rule == literal + 1) {
      const char opening = text[usage.start];
      check(opening == '/' || opening == '<', "a key comment starts at its comment");
    } else if (usage.rule == literal) {
      const char opening = text[usage.start];
      check(opening == '\'' || opening == '"' || opening == '`' || (dart && opening == 'r'),
            "a literal starts at its quote");
    } else if (!usage.dynamic && !vue && !svelte && !angular &&
               !dart) {  // a Vue attribute's value may stand unquoted
      const char opening = text[usage.start];
      check(opening == '\'' || opening == '"' || opening == '`' || opening == '_',
            "a static key is a literal or a placeholder");
    }
    last_start = usage.start;
  }
  if (msgscan_fuzz::utf8_sequences_whole(text)) {
    fill_unit_offsets(text, usages);
    for (const Usage& usage : usages) {
      check(usage.unit_start <= usage.start && usage.unit_end <= usage.end,
            "units never outnumber bytes");
      check(usage.unit_start <= usage.unit_end, "a unit range in order");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const msgscan_fuzz::Bytes text = msgscan_fuzz::exact_copy(msgscan_fuzz::as_text(data, size));
  const std::string_view view(text.data(), text.size());
  check_usages(view, true);
  check_usages(view, false);
  check_usages(view, true, true);
  check_usages(view, true, false, true);
  check_usages(view, true, false, false, true);
  check_usages(view, false, false, false, false, true);
  check_usages(view, false, false, false, false, false, true);
  return 0;
}

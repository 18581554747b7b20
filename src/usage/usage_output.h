#pragma once
// What the bindings pass across for the usage reader (usage/usage_reader.h), the same for the
// Node-API module and the WebAssembly build, so that one decoder (lib/usage/decode.js) reads both.
//
// Rules arrive as text, one rule a line, fields separated by tabs:
//   `call <TAB> callee <TAB> property`   (property empty: the first argument is the key)
//   `jsx <TAB> element <TAB> attribute`
//   `nojsx`                              (TypeScript: `<` opens no element)
//   `msgnames`                           (no code: `__MSG_name__` placeholders)
//   `vue`                                (a Vue single-file component)
//   `svelte`                             (a Svelte component)
//   `dart`                               (Dart source)
//   `accessor <TAB> path <TAB> call?`    (Dart: the name after `path`, or after `path(…)!` when
//                                         the third field says `call`, is the key)
//   `directive <TAB> name`               (Vue: a directive whose value is a key, `v-t`)
//   `literals`                           (also the string literals that are no key, as rule
//                                         literal_rule(); see usage_reader.h)
//   `keycomments`                        (also the `msgscan-keys:` comments, rule literal_rule()+1)
//   `pipe <TAB> name`                    (Angular: `'key' | name` is a key)
//   `angular`                            (an Angular template)
// Usages leave as numbers, usage_stride per usage in usage_fields' order after one leading number
// (usage_stride itself, so that a decoder of another layout fails at once), and the keys, decoded,
// one after another in one UTF-8 run; keyEnd is where each key ends in that run's UTF-16 units.
// Offsets are the source's UTF-16 units; col is the byte column.

#include <array>
#include <cstdint>
#include <string_view>

#include "usage/usage_reader.h"

namespace msgscan::usage {

inline constexpr std::array<std::string_view, 7> usage_fields{"rule", "dynamic", "start", "end",
                                                              "line", "col",     "keyEnd"};
inline constexpr std::uint32_t usage_stride = usage_fields.size();

struct RuleSet {
  Vector<CallRule> calls;
  Vector<JsxRule> attributes;
  bool jsx = true;
  Vector<std::string_view> directives;
  bool message_names = false;
  Vector<AccessorRule> accessors;
  bool vue = false;
  bool svelte = false;
  bool dart = false;
  bool literals = false;
  bool key_comments = false;

  Vector<std::string_view> pipes;
  bool angular = false;

  UsageRules view() const noexcept {
    return {calls, attributes, jsx,      message_names, vue,   svelte, directives,
            dart,  accessors,  literals, key_comments,  pipes, angular};
  }
};

// The rules of `text`, whose views they are; false on a line of no known form.
bool parse_rules(std::string_view text, RuleSet& out);

struct UsageOutput {
  Vector<std::uint32_t> numbers;
  String keys;
  bool ascii = true;  // the keys are ASCII
};

// The usages of `text` under `rules`, encoded as above.
UsageOutput read_usages(std::string_view text, const UsageRules& rules);

}  // namespace msgscan::usage

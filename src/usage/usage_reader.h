#pragma once
// Translation calls in JavaScript, TypeScript, JSX and TSX source, found by reading its tokens,
// not by searching its text: a key is only ever reported where the code passes it, never from a
// comment, a string that is no argument, a regular expression or JSX text.
//
// What counts as a translation call is the caller's list of rules (UsageRules):
//   - a call: a callee path (`t`, `i18n.t`, `$t`, `this.$t`, `chrome.i18n.getMessage`), written
//     as identifiers joined by `.` or `?.` with any white space or comments between, followed by
//     `(`. Its first argument is the key, or, when the rule names a property, the value of that
//     property (`id`) in every object literal among its arguments (`formatMessage({ id: 'k' })`,
//     `defineMessages({ a: { id: 'k' } })`);
//   - a JSX attribute of an element (`<Trans i18nKey="k">`, `<FormattedMessage id={'k'}>`).
// A key slot holding one string literal (single or double quotes, or a template literal without
// `${}`), and nothing else, gives a static usage with the decoded key. Any other first argument
// (an identifier, a template with `${}`, `'a.' + b`, a conditional) gives a dynamic usage, with
// the static prefix its first literal gives, if any (the text of `'a.' + b` or of `a.${b}`'s
// head). Property slots give static usages only: a message descriptor passed by name is no
// dynamic key.
//
// Tokens: strings, template literals (with `${}` holes nested to any depth, braces inside them
// counted), `//` and `/* */` comments, a leading `#!` line, and regular-expression literals by the
// previous-token rule: a `/` where an expression may start (after punctuation, an operator, `}`
// or a keyword such as `return` or `typeof`) starts a regular expression, after an identifier,
// a number, `)` or `]` it divides. With JSX on, a `<` where an expression may start, followed by
// a name or `>`, opens an element (not a TSX type parameter list, `<T,>` or `<T extends U>`): its
// attributes, string values, `{}` expressions, text and nested elements are read as JSX.
//
// Never fails: any bytes are read, in one pass (linear time; memory linear in the nesting depth
// and the usages found). Truncated constructs (an unterminated string, template, comment, regular
// expression or element) end at the end of the text, or a string or regular expression at the end
// of its line; nothing is read beyond `text`. Invalid UTF-8 is passed through into keys as it is.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/allocator.h"

namespace msgscan::usage {

template <class T>
using Vector = std::vector<T, Allocator<T>>;
using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

struct CallRule {
  std::string_view callee;    // `i18n.t`: identifiers joined by `.`
  std::string_view property;  // empty: the first argument; else the property of object literals
};

struct JsxRule {
  std::string_view element;    // `Trans`, `FormattedMessage`
  std::string_view attribute;  // `i18nKey`, `id`
};

// Dart: a name after `path` (`context.l10n`), or after the call `path(…)` names and an optional
// `!` (`AppLocalizations.of(context)!`), is a key (`.hello`, `.hello(name)`).
struct AccessorRule {
  std::string_view path;
  bool call = false;
};

struct UsageRules {
  std::span<const CallRule> calls;
  std::span<const JsxRule> attributes;
  bool jsx = true;  // off for TypeScript, where `<T>x` is a type assertion
  // The text is no code but a browser extension's manifest.json, CSS or HTML: its usages are
  // its `__MSG_name__` placeholders (name: letters, digits, `_` and `@`; the longest run that
  // ends in `__`, as browsers match them), each a static usage of rule 0 over the whole
  // placeholder. The rules' lists are not read.
  bool message_names = false;
  // The text is a Vue single-file component: the code of its `<script>` blocks (TypeScript with
  // lang="ts", else JSX on), and in its template the code of `{{ }}` and of directive values
  // (`:attr`, `v-bind:`, `@event`, `v-if`, `#slot`, every `v-` one) with JSX off, the value of a
  // key directive (`v-t="'key'"`, read as a first argument is) and the attribute rules' values
  // (`<i18n-t keypath="key">`, static). HTML comments, `<style>` and `<i18n>` blocks, text and
  // other attributes hold no key.
  bool vue = false;
  // The text is a Svelte component: as a Vue one, but its template's code is that of `{ }`, in
  // text, as an attribute (`{...props}`) or its value (`title={…}`, `title="a {b} c"`). Block ends
  // (`{/if}`) hold none.
  bool svelte = false;
  std::span<const std::string_view> directives;  // key directives: `v-t`; rules after attributes
  // The text is Dart: strings `'…'`, `"…"`, triple-quoted and raw (`r'…'`), with `${}` holes
  // read as code; block comments nest; `/` always divides; no JSX. Its keys are the accessor
  // rules' names (rules after directives) and the calls' first arguments.
  bool dart = false;
  std::span<const AccessorRule> accessors;
  // Also every whole string literal that is no key (a string or a template without `${}` in code,
  // a JSX attribute's string, a plain attribute value of a component's template), as a static
  // usage of rule literal_rule(): a key kept in data (`labelKey: 'home.title'`) and translated
  // later (`t(item.labelKey)`) is used. A literal that is itself a key is reported once, as the
  // key.
  bool literals = false;
  // Also every comment (`//`, `/* */`, and `<!-- -->` in a component's template) that holds
  // `msgscan-keys:`, as a static usage of rule literal_rule() + 1 over the whole comment whose key
  // is the comment's text after the marker, as written (the caller reads its patterns).
  bool key_comments = false;
  // Pipes (Angular: `'key' | translate`): a string literal followed by `|` and one of these names
  // is a static usage of the pipe's rule (rules after accessors), over the literal.
  std::span<const std::string_view> pipes;
  // The text is an Angular template (HTML): the code of `{{ }}` and of bound attributes
  // (`[title]`, `(click)`, `[(ngModel)]`, `*ngIf`, `bind-`, `on-`) with JSX off, and the key
  // directives' values (`[translate]="'key'"`, read as a first argument is). Read as a Vue
  // component is otherwise.
  bool angular = false;
};

// The rule index of the literals and, one after it, of the key comments: past every rule's.
constexpr std::uint32_t literal_rule(const UsageRules& rules) noexcept {
  return static_cast<std::uint32_t>(rules.calls.size() + rules.attributes.size() +
                                    rules.directives.size() + rules.accessors.size() +
                                    rules.pipes.size());
}

struct Usage {
  std::uint32_t rule = 0;   // index into calls, then attributes, directives, accessors, pipes
  bool dynamic = false;     // the key is built at run time; `key` is its static prefix
  std::uint32_t start = 0;  // byte range of the literal, or of the whole dynamic argument
  std::uint32_t end = 0;
  std::uint32_t line = 0;        // of `start`, from 1; only line feeds end lines
  std::uint32_t col = 0;         // byte column of `start`, from 1
  std::uint32_t unit_start = 0;  // the range in UTF-16 units (fill_unit_offsets)
  std::uint32_t unit_end = 0;
  String key;  // decoded, UTF-8
};

// Every usage in `text`, in the order of their starts. Texts must be shorter than 4 GiB.
Vector<Usage> find_usages(std::string_view text, const UsageRules& rules);

// Sets unit_start and unit_end from the byte ranges (`text` as given to find_usages).
void fill_unit_offsets(std::string_view text, std::span<Usage> usages);

}  // namespace msgscan::usage

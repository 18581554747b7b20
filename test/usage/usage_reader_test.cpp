// The usage reader, one table per construct: each case is one where a search of the text would
// find a key that is not passed, or miss one that is.
#include "usage/usage_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace msgscan::usage {
namespace {

constexpr std::array<CallRule, 5> calls = {{
    {"t", ""},
    {"i18n.t", ""},
    {"this.$t", ""},
    {"formatMessage", "id"},
    {"defineMessages", "id"},
}};
constexpr std::array<JsxRule, 2> attributes = {{{"Trans", "i18nKey"}, {"FormattedMessage", "id"}}};

UsageRules code_rules(bool jsx) {
  UsageRules rules;
  rules.calls = calls;
  rules.attributes = attributes;
  rules.jsx = jsx;
  return rules;
}

// Each usage as `key`, or `~prefix` for a dynamic one.
std::vector<std::string> found(std::string_view text, bool jsx = true) {
  const UsageRules rules = code_rules(jsx);
  std::vector<std::string> keys;
  for (const Usage& usage : find_usages(text, rules)) {
    std::string key = usage.dynamic ? "~" : "";
    key.append(usage.key);
    keys.push_back(std::move(key));
  }
  return keys;
}

struct Case {
  std::string_view text;
  std::vector<std::string> keys;
};

void expect_cases(const std::vector<Case>& cases, bool jsx = true) {
  for (const Case& c : cases) EXPECT_EQ(found(c.text, jsx), c.keys) << c.text;
}

TEST(UsageReader, CallsAndCalleePaths) {
  expect_cases({
      {"t('a')", {"a"}},
      {"i18n.t(\"b\")", {"b"}},
      {"i18n /* x */ . // y\n t('c')", {"c"}},
      {"i18n?.t('d')", {"d"}},
      {"this.$t('e', { n: 1 })", {"e"}},
      {"t ( 'f' , opts )", {"f"}},
      {"t('a'); t(\"b\"); t(`c`)", {"a", "b", "c"}},
      {"x.t('no'); foo().t('no'); a.i18n.t('no'); translate('no')", {}},
      {"function t(key) {} new t('no'); t()", {}},
      {"t(t('inner'))", {"~", "inner"}},
      // A method named like the callee is a definition: its parameters are no key.
      {"class A { t(name) { return t('in'); } }; ({ t(key, o) {} }); t('after')", {"in", "after"}},
      {"class A { t('literal') {} }", {}},
  });
}

TEST(UsageReader, DecodesStringLiterals) {
  expect_cases({
      {R"(t('it\'s'))", {"it's"}},
      {R"(t("a\"b\\c"))", {"a\"b\\c"}},
      {R"(t('\x41\u0042\u{43}\n'))", {"ABC\n"}},
      {R"(t('\ud83d\ude00'))", {"\xf0\x9f\x98\x80"}},
      {"t('line\\\ncontinued')", {"linecontinued"}},
      {R"(t('\q\u12'))", {"qu12"}},
      {"t('ключ')", {"ключ"}},
  });
}

TEST(UsageReader, DynamicArgumentsGiveTheirStaticPrefix) {
  expect_cases({
      {"t(key)", {"~"}},
      {"t('errors.' + code)", {"~errors."}},
      {"t(`errors.${code}`)", {"~errors."}},
      {"t(`a.${b ? `c${d}` : '}'}.e`, opts)", {"~a."}},
      {"t(ok ? 'yes' : 'no')", {"~"}},
      {"t('a'.toUpperCase())", {"~"}},
      {"t(['a', 'b'])", {"~"}},
  });
}

TEST(UsageReader, ADynamicArgumentSpansItsWholeExpression) {
  // Calls nested in it too, up to the last token before its comma or closing parenthesis.
  for (const std::string_view text :
       {"t(f(t('a')) + b, c)", "t(t(x, y) /* c */)", "t(`${t('a')}`)", "t(...args)"}) {
    const UsageRules rules = code_rules(true);
    const Vector<Usage> usages = find_usages(text, rules);
    ASSERT_FALSE(usages.empty()) << text;
    const std::string_view argument = text.substr(2, text.find_last_of(")") - 2);
    const std::string_view expected = argument.substr(0, argument.find(", c"));
    EXPECT_EQ(text.substr(usages[0].start, usages[0].end - usages[0].start),
              expected.substr(0, expected.find(" /*")))
        << text;
  }
}

TEST(UsageReader, CommentsAndStringsHoldNoCalls) {
  expect_cases({
      {"// t('no')\nt('yes')", {"yes"}},
      {"/* t('no') */ t('yes') /* t('no')", {"yes"}},
      {"'t(\"no\")'; \"t('no')\"; t('yes')", {"yes"}},
      {"`t('no') ${t('yes')} t('no')`", {"yes"}},
      {"#!/usr/bin/env node t('no')\nt('yes')", {"yes"}},
      {"x = 'a // b'; t('yes')", {"yes"}},
  });
}

TEST(UsageReader, RegularExpressionsByThePreviousToken) {
  expect_cases({
      {"x = /t('no')/; t('yes')", {"yes"}},
      {"x = /[/]t('no')/g; t('yes')", {"yes"}},
      {"x = /\\/t('no')/; t('yes')", {"yes"}},
      {"if (/'/.test(s)) t('yes')", {"yes"}},
      {"return /\"/g, t('yes')", {"yes"}},
      // A division: the quotes after it are strings.
      {"a = b / 2; t('yes') / t('also')", {"yes", "also"}},
      {"a = (b) / 2 + t('yes') / 3", {"yes"}},
      {"a = x[0] / t('yes') / 2", {"yes"}},
  });
}

TEST(UsageReader, JsxAttributesTextAndExpressions) {
  expect_cases({
      {"<Trans i18nKey=\"a\" />", {"a"}},
      {"<Trans i18nKey='b'>t('no')</Trans>", {"b"}},
      {"<Trans i18nKey={'c'} values={{ n }} />", {"c"}},
      {"<Trans i18nKey={`d.${k}`} />", {"~d."}},
      {"<Other i18nKey=\"no\" />; <FormattedMessage id=\"e\" />", {"e"}},
      {"<p title=\"t('no')\">Don't t('no') {t('yes')} <b>{t(\"x\")}</b></p>", {"yes", "x"}},
      {"<>it's t('no')</>; t('after')", {"after"}},
      {"const C = () => <div>{cond && <span>'</span>}</div>; t('after')", {"after"}},
      {"<a {...props} b=\"//\">/* t('no') */</a>", {}},
  });
}

TEST(UsageReader, TypeScriptAngleBrackets) {
  // `<T,>` in TSX and `<T>x` in TypeScript are no elements: the code after them is read as code.
  expect_cases(
      {{"const f = <T,>(x: T) => t('a'); const g = <T extends U>() => t('b')", {"a", "b"}}});
  expect_cases({{"const x = <any>y; t('a'); if (a < b) t('b')", {"a", "b"}}}, false);
}

TEST(UsageReader, PropertyRulesReadIdValues) {
  expect_cases({
      {"intl.formatMessage({ id: 'a', defaultMessage: 'no' })", {}},
      {"formatMessage({ id: 'a', defaultMessage: 'no' }, { id: 'no' })", {"a", "no"}},
      {"formatMessage({ description: 'no', 'id': \"b\" })", {"b"}},
      {"defineMessages({ one: { id: 'c', x: 'no' }, two: { id: `d` } })", {"c", "d"}},
      {"formatMessage(messages.greeting); formatMessage({ id: dynamic })", {}},
      {"formatMessage({ x: cond ? id : 'no' })", {}},
      {"({ id: 'outside' })", {}},
  });
}

TEST(UsageReader, PositionsInBytesAndUnits) {
  const std::string text = "// ключ\n  t('a'); t(`b${c}`)\n😀 t('d')";
  const UsageRules rules = code_rules(true);
  Vector<Usage> usages = find_usages(text, rules);
  fill_unit_offsets(text, usages);
  ASSERT_EQ(usages.size(), 3u);
  EXPECT_EQ(text.substr(usages[0].start, usages[0].end - usages[0].start), "'a'");
  EXPECT_EQ(text.substr(usages[1].start, usages[1].end - usages[1].start), "`b${c}`");
  EXPECT_EQ(text.substr(usages[2].start, usages[2].end - usages[2].start), "'d'");
  EXPECT_EQ(usages[0].line, 2u);
  EXPECT_EQ(usages[0].col, 5u);
  EXPECT_EQ(usages[2].line, 3u);
  EXPECT_EQ(usages[2].col, 8u);  // the emoji is 4 bytes
  // "// ключ\n" is 8 units; the emoji 2 units.
  EXPECT_EQ(usages[0].unit_start, 12u);
  EXPECT_EQ(usages[2].unit_start, 34u);
  EXPECT_EQ(usages[2].unit_end, 37u);
}

TEST(UsageReader, TruncatedInputsEndQuietly) {
  // Each prefix of a text full of constructs is read without a read past its end (the
  // sanitizer build checks), and an unterminated construct ends at its line or at the end.
  const std::string text =
      "#!x\nt('a\\'b'); /* c */ x = /[/]\\//g; y = `p${ {a: `q${t(\"r\")}`} }s`; "
      "<Trans i18nKey=\"k\" v={{a: 1}}>x {t('y')} <b/></Trans>; formatMessage({ id: 'z' }) // e";
  for (std::size_t size = 0; size <= text.size(); ++size) {
    const std::string part = text.substr(0, size);  // its own block, so that overreads are seen
    const UsageRules rules = code_rules(true);
    Vector<Usage> usages = find_usages(part, rules);
    fill_unit_offsets(part, usages);
    for (const Usage& usage : usages) {
      ASSERT_LE(usage.start, usage.end);
      ASSERT_LE(usage.end, size);
    }
  }
  expect_cases({
      // The string ends at its line; the call goes on, so its argument is no literal.
      {"t('unterminated\nt('next')", {"~", "next"}},
      {"x = /t('no\nt('next')", {"next"}},
      {"t(`open ${", {"~open "}},
      {"/* t('no')", {}},
      {"<Trans i18nKey=\"k", {"k"}},
  });
}

TEST(UsageReader, VueSingleFileComponents) {
  constexpr std::array<JsxRule, 1> vue_attributes = {{{"i18n-t", "keypath"}}};
  constexpr std::array<std::string_view, 1> directives = {"v-t"};
  constexpr std::array<CallRule, 3> vue_calls = {{{"$t", ""}, {"t", ""}, {"this.$t", ""}}};
  UsageRules rules;
  rules.calls = vue_calls;
  rules.attributes = vue_attributes;
  rules.directives = directives;
  rules.vue = true;
  const std::vector<Case> cases = {
      {"<template><p title=\"$t('no')\" :alt=\"$t('alt')\">it's $t('no') {{ $t('a') }}</p>"
       "</template>",
       {"alt", "a"}},
      {"<template><!-- {{ $t('no') }} --><b v-t=\"'vt'\" @click=\"go(t('click'))\" "
       "v-if='ok && $t(`if.${x}`)'>{{ n > 1 ? t(\"many\") : t('one') }}</b></template>",
       {"vt", "click", "~if.", "many", "one"}},
      {"<template><i18n-t keypath=\"kp\" tag=\"p\"><template #x>{{ t('slot') }}</template>"
       "</i18n-t></template>",
       {"kp", "slot"}},
      {"<script setup lang=\"ts\">\nconst { t } = useI18n(); const x = <T>y; t('script')\n"
       "// t('no')\n</script>\n<style>a::after { content: \"{{ t('no') }}\" }</style>",
       {"script"}},
      {"<i18n>{ \"en\": { \"x\": \"{{ t('no') }}\" } }</i18n><script>export default { "
       "render() { return <p>{this.$t('jsx')}</p> } }</script>",
       {"jsx"}},
      {"<template><p :title=\"t('open", {"open"}},
      {"<template>{{ t('unclosed') ", {"unclosed"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    for (const Usage& usage : find_usages(c.text, rules)) {
      std::string key = usage.dynamic ? "~" : "";
      key.append(usage.key);
      keys.push_back(std::move(key));
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(UsageReader, SvelteComponents) {
  constexpr std::array<CallRule, 2> svelte_calls = {{{"$_", ""}, {"$t", ""}}};
  UsageRules rules;
  rules.calls = svelte_calls;
  rules.svelte = true;
  const std::vector<Case> cases = {
      {"<script lang=\"ts\">const x = <T>y; $_('script')</script><!-- {$_('no')} -->"
       "<h1 title=\"$_('no') {$_(\"in.quotes\")} b\" alt={$t('attr')}>it's $_('no') "
       "{$_('text')}</h1>",
       {"script", "in.quotes", "attr", "text"}},
      {"{#if ok}{$_(`a.${b}`)}{:else}{@html $t('html', { x: { y: 1 } })}{/if}{$_('after')}",
       {"~a.", "html", "after"}},
      {"<p {...rest} {hidden}>{ '}' + $_('brace') }</p><style>p::after{content:\"{$_('no')}\"}"
       "</style>",
       {"brace"}},
      {"<p>{$_('open'", {"open"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    for (const Usage& usage : find_usages(c.text, rules)) {
      std::string key = usage.dynamic ? "~" : "";
      key.append(usage.key);
      keys.push_back(std::move(key));
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(UsageReader, DartAccessorsAndStrings) {
  constexpr std::array<AccessorRule, 3> accessors = {
      {{"AppLocalizations.of", true}, {"S.of", true}, {"context.l10n", false}}};
  constexpr std::array<CallRule, 1> dart_calls = {{{"tr", ""}}};
  UsageRules rules;
  rules.calls = dart_calls;
  rules.accessors = accessors;
  rules.dart = true;
  rules.jsx = false;
  const std::vector<Case> cases = {
      {"Text(AppLocalizations.of(context)!.title); S.of(context).hello(name); "
       "context.l10n.bye; AppLocalizations.of(context)?.maybe",
       {"title", "hello", "bye", "maybe"}},
      {"// AppLocalizations.of(context)!.no\n/* /* S.of(c).no */ S.of(c).no */ S.of(c).yes",
       {"yes"}},
      {"'S.of(c).no ${context.l10n.inHole} $name' \"it's\" r'\\${S.of(c).no}' "
       "'''a ' ${tr('triple')} '''",
       {"inHole", "triple"}},
      {"final x = a / 2 / tr('div') / b; tr(\"k${n}\"); x.context.l10n.no; foo(S.of(c)).no",
       {"div", "~k"}},
      {"AppLocalizations.of(context) != null; AppLocalizations.of(context)!.ok", {"ok"}},
      {"'unterminated S.of(c).no\nS.of(c).next", {"next"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    for (const Usage& usage : find_usages(c.text, rules)) {
      std::string key = usage.dynamic ? "~" : "";
      key.append(usage.key);
      keys.push_back(std::move(key));
      if (!usage.dynamic && c.text[usage.start] != '\'' && c.text[usage.start] != '"') {
        EXPECT_EQ(c.text.substr(usage.start, usage.end - usage.start), usage.key);
      }
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(UsageReader, MessageNamesInTextThatIsNoCode) {
  UsageRules rules;
  rules.message_names = true;
  const std::vector<Case> cases = {
      {R"({"name": "__MSG_app_name__", "description": "__MSG_@@ui_locale__ __MSG_x__"})",
       {"app_name", "@@ui_locale", "x"}},
      {"/* __MSG_in_comment__ */ a { direction: __MSG_@@bidi_dir__; }",
       {"in_comment", "@@bidi_dir"}},
      {"__MSG_a__b__ __MSG___ __MSG_open __MSG_dash-ed__ ____MSG_b__", {"a__b", "b"}},
      {"__MSG_é__ __MSG_$x__ __MSG_", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    for (const Usage& usage : find_usages(c.text, rules)) {
      keys.emplace_back(usage.key);
      EXPECT_EQ(c.text.substr(usage.start, usage.end - usage.start), "__MSG_" + keys.back() + "__");
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

// With literals and key comments on: each usage as `key`, `~prefix`, `"literal"` or `#comment`.
std::vector<std::string> with_literals(std::string_view text, UsageRules rules) {
  rules.literals = true;
  rules.key_comments = true;
  std::vector<std::string> shown;
  for (const Usage& usage : find_usages(text, rules)) {
    const std::uint32_t literal = literal_rule(rules);
    std::string key = usage.rule == literal ? "\"" : usage.rule == literal + 1 ? "#" : "";
    if (usage.dynamic) key.push_back('~');
    key.append(usage.key);
    if (usage.rule == literal) key.push_back('"');
    shown.push_back(std::move(key));
  }
  return shown;
}

TEST(UsageReader, LiteralsThatAreNoKeyAndKeyComments) {
  const UsageRules code = code_rules(true);
  UsageRules vue;
  constexpr std::array<CallRule, 1> vue_calls = {{{"t", ""}}};
  constexpr std::array<std::string_view, 1> directives = {"v-t"};
  vue.calls = vue_calls;
  vue.directives = directives;
  vue.vue = true;
  UsageRules dart;
  constexpr std::array<AccessorRule, 1> accessors = {{{"context.l10n", false}}};
  dart.accessors = accessors;
  dart.dart = true;
  dart.jsx = false;
  const std::vector<std::pair<Case, UsageRules>> cases = {
      // A key slot's literal is the key alone; other literals, a dynamic key's parts included.
      {{"const item = { labelKey: 'before' }; t('a'); t(`b`); t(c ? 'x' : \"y\")",
        {"\"before\"", "a", "b", "~", "\"x\"", "\"y\""}},
       code},
      {{"t('p.' + q); formatMessage({ id: 'k', defaultMessage: 'Hello' }); new Error('e.bad')",
        {"~p.", "k", "\"Hello\"", "\"e.bad\""}},
       code},
      // Templates with holes, unterminated strings, regular expressions and comments hold none.
      {{"x = `a${b}c`; y = /'no'/; // 'no'\n z = 'open", {}}, code},
      {{"<Foo labelKey=\"jsx.attr\" x={'in.hole'}>text 'no'</Foo>",
        {"\"jsx.attr\"", "\"in.hole\""}},
       code},
      // Key comments: line and block, the text after the marker as written; others are nothing.
      {{"// msgscan-keys: a.* b\nt(k) /* msgscan-keys:c.** */ /* plain */ 'msgscan-keys: no'",
        {"# a.* b", "~", "#c.** ", "\"msgscan-keys: no\""}},
       code},
      {{"<template><!-- msgscan-keys: v.* --><C title-key=\"home.t\" :x=\"'code'\" v-t=\"'vt'\" "
        "class=\"btn\"/>{{ t('m') }}</template><script>const z = 's'</script>",
        {"# v.* ", "\"home.t\"", "\"code\"", "vt", "\"btn\"", "m", "\"s\""}},
       vue},
      {{"final k = 'dart.key'; context.l10n.title; '${x}'; r'raw' // msgscan-keys: d.*",
        {"\"dart.key\"", "title", "\"raw\"", "# d.*"}},
       dart},
  };
  for (const auto& [c, rules] : cases) EXPECT_EQ(with_literals(c.text, rules), c.keys) << c.text;
  // Without the flags the same text gives its keys alone.
  EXPECT_EQ(found("const item = { labelKey: 'before' }; // msgscan-keys: a\nt('a')"),
            std::vector<std::string>{"a"});
}

TEST(UsageReader, AngularTemplatesAndPipes) {
  constexpr std::array<CallRule, 2> angular_calls = {{{"t", ""}, {"translate.instant", ""}}};
  constexpr std::array<std::string_view, 1> directives = {"[translate]"};
  constexpr std::array<std::string_view, 2> pipes = {"translate", "transloco"};
  UsageRules rules;
  rules.calls = angular_calls;
  rules.directives = directives;
  rules.pipes = pipes;
  rules.angular = true;
  rules.jsx = false;
  const std::vector<Case> cases = {
      // A literal piped into a pipe rule is a key; another pipe, `||`, `|=` or a name is not.
      {"<p>{{ 'a' | translate }} {{ \"b\" | transloco: { n: 1 } | uppercase }} {{ 'no' | date }} "
       "{{ 'no' || x }} {{ x | translate }} {{ ('c' | translate) }}</p>",
       {"a", "b", "c"}},
      // Bound attributes are code, plain ones text; key directives read their value as a key.
      {"<div [title]=\"'d' | translate\" (click)=\"go(translate.instant('e'))\" "
       "*ngIf=\"t('f')\" bind-alt=\"'g' | translate\" title=\"'no' | translate\" "
       "[translate]=\"'h'\"></div>",
       {"d", "e", "f", "g", "h"}},
      {"<!-- {{ 'no' | translate }} --><ng-container *transloco=\"let t\">{{ t(`i.${x}`) }}"
       "</ng-container>",
       {"~i."}},
      {"<p>{{ 'open' | translate", {"open"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> keys;
    for (const Usage& usage : find_usages(c.text, rules)) {
      std::string key = usage.dynamic ? "~" : "";
      key.append(usage.key);
      keys.push_back(std::move(key));
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
  // Pipe usages are rules after the calls and directives, before the literals.
  const Vector<Usage> usages = find_usages("{{ 'a' | transloco }}", rules);
  ASSERT_EQ(usages.size(), 1u);
  EXPECT_EQ(usages[0].rule, 4u);
  EXPECT_EQ(literal_rule(rules), 5u);
}

}  // namespace
}  // namespace msgscan::usage

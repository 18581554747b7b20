'use strict';
// findKeyUsages on both builds: every case runs on the native module and on the WebAssembly
// build, which must agree to the field.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { describe, test } = require('node:test');

const { makeFindKeyUsages } = require('../../lib/usage');

const root = path.resolve(__dirname, '..', '..');
const builds = {
  native: makeFindKeyUsages(require('../../lib/native')),
  wasm: makeFindKeyUsages(require('../../lib/wasm')),
};

// Usages as `key`, `ns:key` or `~prefix` (dynamic).
function keysOf(usages) {
  return usages.map((u) => `${u.dynamic ? '~' : ''}${u.namespace !== undefined ? `${u.namespace}|` : ''}${u.key}`);
}

function eachBuild(name, body) {
  for (const [build, findKeyUsages] of Object.entries(builds)) test(`${name} (${build})`, () => body(findKeyUsages));
}

describe('presets', () => {
  const table = {
    i18next: [
      ["t('a'); i18n.t('b'); i18next.t('c'); props.t('d')", ['a', 'b', 'c', 'd']],
      ["t('common:save'); t('Error: try again'); t('ns:')", ['common|save', 'Error: try again', 'ns|']],
      ['<><Trans i18nKey="x.y" /> <Trans i18nKey={`z.${n}`} /></>', ['x.y', '~z.']],
      ["t(`list.${kind}`); t('a.' + b); chrome.i18n.getMessage('no')", ['~list.', '~a.']],
    ],
    'browser-extension': [
      ["chrome.i18n.getMessage('appName'); browser.i18n.getMessage(\"desc\", [n]); t('no')", ['appName', 'desc']],
    ],
    'vue-i18n': [["$t('a'); this.$t('b'); t('c'); $tc('d', 2); i18n.global.t('e'); $te('f')", ['a', 'b', 'c', 'd', 'e', 'f']]],
    'next-intl': [["const t = useTranslations('Home'); t('a'); t.rich('b', { b: (c) => c }); t.has('c'); x.t('no')", ['a', 'b', 'c']]],
    // A template's pipes; in code a pipe is a bitwise or, and scope calls are no usage of a key.
    'ngx-translate': [["this.translate.instant('a'); translate.get(`b.${c}`); const x = 'no' | translate", ['a', '~b.']]],
    formatjs: [
      ["intl.formatMessage({ id: 'a', defaultMessage: 'A {n}' }, { n }); formatMessage(messages.b)", ['a']],
      ["defineMessages({ b: { id: 'b', description: 'id: no' }, c: { id: 'c' } }); defineMessage({ id: `d` })", ['b', 'c', 'd']],
      ['<FormattedMessage id="e" values={{ id: \'no\' }} />', ['e']],
    ],
  };
  for (const [preset, cases] of Object.entries(table)) {
    eachBuild(preset, (findKeyUsages) => {
      for (const [source, keys] of cases) assert.deepEqual(keysOf(findKeyUsages(source, { preset })), keys, source);
    });
  }
});

describe('positions', () => {
  eachBuild('start and end are UTF-16 offsets of the literal, line and col its place', (findKeyUsages) => {
    const source = "// ключ 😀\nconst a = t('k', { n });\n  i18n.t(`p.${x}.q`)";
    const [first, second] = findKeyUsages(source);
    assert.equal(source.slice(first.start, first.end), "'k'");
    assert.deepEqual([first.line, first.col], [2, 13]);
    assert.equal(source.slice(second.start, second.end), '`p.${x}.q`');
    assert.deepEqual([second.line, second.col, second.key, second.dynamic], [3, 10, 'p.', true]);
    assert.deepEqual(Object.keys(first), ['key', 'line', 'col', 'start', 'end']);
  });
  eachBuild('keys with escapes and characters beyond the BMP are decoded', (findKeyUsages) => {
    const [one, two] = findKeyUsages("t('caf\\u00e9 \\u{1F600}'); t(\"😀\\n\")");
    assert.equal(one.key, 'café 😀');
    assert.equal(two.key, '😀\n');
  });
  eachBuild('a lone surrogate reads as U+FFFD, its offsets kept', (findKeyUsages) => {
    const source = "x = '\uD800'; t('\uDC00a')";
    const [usage] = findKeyUsages(source);
    assert.equal(usage.key, '\uFFFDa');
    assert.equal(usage.end - usage.start, 4);
    assert.equal(usage.start, source.indexOf("t('") + 2);
  });
});

describe('languages', () => {
  eachBuild("'ts' reads <T>x as a type assertion, the others as an element", (findKeyUsages) => {
    const source = "const v = <T>t('a'); t('b')";
    assert.deepEqual(keysOf(findKeyUsages(source, { language: 'ts' })), ['a', 'b']);
    assert.deepEqual(keysOf(findKeyUsages(source, { language: 'tsx' })), []); // text of an unclosed element
  });
});

describe('Vue single-file components', () => {
  eachBuild('the template\'s expressions and directives, and the scripts', (findKeyUsages) => {
    const component = [
      '<template>',
      '  <!-- {{ $t("no") }} -->',
      '  <p title="$t(\'no\')" :alt="$t(\'alt\')" v-t="\'direct\'">it\'s $t(\'no\') {{ $t(`n.${k}`) }}</p>',
      '  <i18n-t keypath="kp" tag="p"><template #x>{{ t(\'slot\') }}</template></i18n-t>',
      '</template>',
      '<script setup lang="ts">',
      'const { t } = useI18n(); const v = <T>w; t(\'script\')',
      '</script>',
      '<i18n>{ "en": { "x": "{{ t(\'no\') }}" } }</i18n>',
    ].join('\n');
    const found = findKeyUsages(component, { preset: 'vue-i18n', language: 'vue' });
    assert.deepEqual(keysOf(found), ['alt', 'direct', '~n.', 'kp', 'slot', 'script']);
    assert.equal(component.slice(found[0].start, found[0].end), "'alt'");
    assert.equal(component.slice(found[3].start, found[3].end), '"kp"');
    assert.deepEqual([found[5].line, found[5].col], [7, 44]);
  });
});

describe('Svelte components', () => {
  eachBuild('the scripts and the template\'s braces, in text and attributes', (findKeyUsages) => {
    const component = [
      '<script lang="ts">',
      "  const x = <T>y; const title = $_('script');",
      '</script>',
      '<!-- {$_("no")} -->',
      `<h1 title="{$_("in.quotes")} $_('no')" alt={$t('attr')}>it's $_('no') {$_('text')}</h1>`,
      "{#if ok}{$_(`a.${b}`)}{:else}{@html $format('html', { values: { n: 1 } })}{/if}",
      '<style>h1::after { content: "{$_(\'no\')}" }</style>',
    ].join('\n');
    const found = findKeyUsages(component, { preset: 'svelte-i18n', language: 'svelte' });
    assert.deepEqual(keysOf(found), ['script', 'in.quotes', 'attr', 'text', '~a.', 'html']);
    assert.equal(component.slice(found[1].start, found[1].end), '"in.quotes"');
    assert.deepEqual([found[3].line, found[3].col], [5, 75]);
  });
});

describe('Flutter', () => {
  eachBuild('the names after the localizations accessors, in Dart', (findKeyUsages) => {
    const widget = [
      "import 'package:flutter/material.dart';",
      '// AppLocalizations.of(context)!.no',
      'Widget build(BuildContext context) {',
      '  final l10n = AppLocalizations.of(context)!;',
      "  return Text('${AppLocalizations.of(context)!.title} $n S.of(c).no', semanticsLabel: l10n.greeting(name));",
      "  /* /* nested */ S.of(context).no */ S.of(context).bye; S.current.now; context.l10n.ext; r'${l10n.no}';",
      '}',
    ].join('\n');
    const found = findKeyUsages(widget, { preset: 'flutter' });
    assert.deepEqual(keysOf(found), ['title', 'greeting', 'bye', 'now', 'ext']);
    assert.equal(widget.slice(found[1].start, found[1].end), 'greeting');
    assert.deepEqual([found[0].line, found[0].col], [5, 48]);
    assert.throws(() => findKeyUsages(widget, { preset: 'flutter', language: 'js' }), { code: 'ERR_INVALID_ARG_VALUE' });
  });
});

describe('browser extension texts', () => {
  eachBuild('__MSG_name__ in manifest.json, CSS and HTML, over the whole placeholder', (findKeyUsages) => {
    const manifest = '{\n  "name": "__MSG_appName__",\n  "description": "__MSG_app_desc__ (__MSG_@@ui_locale__)"\n}';
    const found = findKeyUsages(manifest, { preset: 'browser-extension', language: 'json' });
    assert.deepEqual(keysOf(found), ['appName', 'app_desc', '@@ui_locale']);
    assert.deepEqual([found[1].line, found[1].col], [3, 19]);
    assert.equal(manifest.slice(found[1].start, found[1].end), '__MSG_app_desc__');
    assert.deepEqual(keysOf(findKeyUsages('body { direction: __MSG_@@bidi_dir__; }', { preset: 'browser-extension', language: 'css' })), ['@@bidi_dir']);
    assert.deepEqual(keysOf(findKeyUsages('<p>__MSG_hello__ t("no")</p>', { preset: 'browser-extension', language: 'html' })), ['hello']);
    // In code, only the calls count.
    assert.deepEqual(keysOf(findKeyUsages("'__MSG_no__'; chrome.i18n.getMessage('yes')", { preset: 'browser-extension' })), ['yes']);
    assert.throws(() => findKeyUsages('', { preset: 'i18next', language: 'css' }), { code: 'ERR_INVALID_ARG_VALUE' });
  });
});

describe('arguments', () => {
  eachBuild('bad arguments throw TypeErrors with codes', (findKeyUsages) => {
    assert.throws(() => findKeyUsages(1), { code: 'ERR_INVALID_ARG_TYPE' });
    assert.throws(() => findKeyUsages('', null), { code: 'ERR_INVALID_ARG_TYPE' });
    assert.throws(() => findKeyUsages('', { preset: 'lingui' }), { code: 'ERR_INVALID_ARG_VALUE', message: /'i18next'/ });
    assert.throws(() => findKeyUsages('', { preset: 'toString' }), { code: 'ERR_INVALID_ARG_VALUE' });
    assert.throws(() => findKeyUsages('', { language: 'dart' }), { code: 'ERR_INVALID_ARG_VALUE' });
    assert.deepEqual(findKeyUsages(''), []);
  });
});

describe('hostile input', () => {
  // Nesting, unterminated constructs and long runs, each some megabytes: linear time, bounded
  // depth of native recursion (there is none) and no crash. The bound is generous for a loaded
  // machine: each takes well under a second.
  test('adversarial texts end in linear time on both builds', () => {
    const script = `
      const { makeFindKeyUsages } = require('./lib/usage');
      const n = 200000;
      const texts = [
        't(' .repeat(n) + "'k'" + ')'.repeat(n),
        '\`\${'.repeat(n) + "t('k')" + '}\`'.repeat(n),
        '<a>{'.repeat(n) + "t('k')",
        '{'.repeat(n) + '/'.repeat(n) + '"'.repeat(n) + '/*',
        "formatMessage({ id: 'a', ".repeat(n),
        't(\`' + 'x'.repeat(4 * n),
        '<template>' + '<p :a="t(k)" v-t="x" b={{'.repeat(n / 4) + '{{ t('.repeat(n / 4) + '<script>' + '<!--',
        '<p title="{'.repeat(n / 4) + '{/'.repeat(n / 4) + '<p a={t(x)} {...b} c="{t(y)}'.repeat(n / 8),
      ];
      for (const build of ['native', 'wasm']) {
        const find = makeFindKeyUsages(require('./lib/' + build));
        for (const text of texts) {
          find(text);
          find(text, { preset: 'vue-i18n', language: 'vue' });
          find(text, { language: 'svelte' });
          find(text, { preset: 'flutter' });
        }
      }
      console.log('ok');`;
    const r = spawnSync(process.execPath, ['-e', script], { cwd: root, encoding: 'utf8', timeout: 60000 });
    assert.equal(r.stderr, '');
    assert.equal(r.stdout, 'ok\n');
  });
});

'use strict';
// The usage rules (undefined-key, dynamic-key, unused-key) per preset: each case a small project,
// its source files and one catalogue, and the findings it must give; then a generated project
// whose every key is used in a known way (or not at all), checked against what was generated.
const assert = require('node:assert/strict');
const { describe, test } = require('node:test');

const { makeReadSource, presetModule } = require('../../lib/usage');
const { languageOf } = require('../../lib/usage/languages');
const { checkUsages } = require('../../lib/usage/check');

const builds = {
  native: makeReadSource(require('../../lib/native')),
  wasm: makeReadSource(require('../../lib/wasm')),
};

// The findings of a project as `reason key` (`reason ~line` for a dynamic key without a prefix),
// sorted; a catalogue is keys, each on its own line from 1.
function findings(readSource, preset, files, keys, usedKeys = []) {
  const sources = Object.entries(files).map(([file, text]) => ({ file, ...readSource(text, { preset, language: languageOf(file, presetModule(preset)) }) }));
  const catalogues = [{ file: 'catalogue', messages: keys.map((key, i) => ({ key, line: i + 1, col: 1 })) }];
  return checkUsages({ preset, catalogues, sources, usedKeys })
    .flatMap(({ findings: list }) => list)
    .map((f) => `${f.reason} ${f.key ?? `~${f.line}`}`)
    .sort();
}

// [what the case shows, files, catalogue keys, the findings].
const TABLE = {
  i18next: [
    [
      'plural forms and context forms count as used through their stem',
      { 'a.js': "t('item', { count }); t('rank', { count, ordinal: true }); t('old', { count }); t('friend', { context: g, count })" },
      ['item_one', 'item_other', 'rank_ordinal_one', 'rank_ordinal_other', 'old', 'old_plural', 'friend_male_one', 'friend_female_other', 'friend_one'],
      [],
    ],
    [
      'an underscore is no context where the call passes none, and a family needs its stem',
      { 'a.js': "t('button'); t('user')" },
      ['button', 'button_submit', 'user_name', 'users_one'],
      ['undefined-key user', 'unused-key button_submit', 'unused-key user_name', 'unused-key users_one'],
    ],
    [
      'a key held by a literal elsewhere is used; one in a comment or a regular expression is not',
      {
        'a.jsx': "const fields = [{ labelKey: 'form.name' }]; fields.map((f) => t(f.labelKey));\n// t('form.comment')\nconst re = /form.regex/;\nthrow new Error('errors.invalid_url');\n<Field label=\"form.jsx\" />",
      },
      ['form.name', 'form.comment', 'form.regex', 'errors.invalid_url', 'form.jsx'],
      ['dynamic-key ~1', 'unused-key form.comment', 'unused-key form.regex'],
    ],
    [
      'a dynamic prefix covers the keys under it, once at the call, and only under it',
      { 'a.ts': 'const a = t(`status.${s}`); const b = t("menu." + item);' },
      ['status.on', 'status.off', 'statusbar', 'menu.file', 'menus.x'],
      ['dynamic-key menu.', 'dynamic-key status.', 'unused-key menus.x', 'unused-key statusbar'],
    ],
    [
      'a msgscan-keys comment declares keys and silences the call below it; usedKeys declares too',
      { 'a.js': "// msgscan-keys: legacy.* report.**\nt(name);\nt(other)" },
      ['legacy.a', 'legacy.b.c', 'report.a.b', 'kept', 'gone'],
      ['dynamic-key ~3', 'unused-key gone', 'unused-key legacy.b.c'],
      ['kept'],
    ],
    [
      'keyPrefix scopes the file, namespaces are split off, an object key reads its subtree',
      { 'a.tsx': "const { t } = useTranslation('ns', { keyPrefix: 'page' }); t('title'); t('common:save'); t('menu', { returnObjects: true })" },
      ['page.title', 'save', 'menu.a', 'menu.b', 'page'],
      ['unused-key page'],
    ],
  ],
  formatjs: [
    [
      'descriptors by id, JSX ids, no plural families; a descriptor passed by name is no key',
      {
        'm.js': "export default defineMessages({ hi: { id: 'app.hi', defaultMessage: 'Hi' } });",
        'v.jsx': "<FormattedMessage id=\"app.title\" />; intl.formatMessage(messages.hi); intl.formatMessage({ id: 'app.gone' })",
      },
      ['app.hi', 'app.title', 'app.hi_one', 'app.other'],
      ['undefined-key app.gone', 'unused-key app.hi_one', 'unused-key app.other'],
    ],
  ],
  'vue-i18n': [
    [
      'template calls, v-t, <i18n-t keypath>, and a <script setup>; text and comments hold none',
      {
        'C.vue':
          "<template><p>{{ $t('home.title') }} $t('home.text')</p><b v-t=\"'home.bold'\" /><!-- $t('home.comment') --><i18n-t keypath=\"home.path\" tag=\"p\" /></template>\n<script setup>const { t } = useI18n(); t('home.script')</script>",
      },
      ['home.title', 'home.text', 'home.bold', 'home.comment', 'home.path', 'home.script'],
      ['unused-key home.comment', 'unused-key home.text'],
    ],
  ],
  'next-intl': [
    [
      "useTranslations' namespace scopes t, a dynamic key there covers its namespace",
      {
        'page.tsx': "const t = useTranslations('Home'); t('title'); t.rich('intro', { b }); t('nope')",
        'nav.tsx': "const t = await getTranslations('Nav'); t(item.key)",
      },
      ['Home.title', 'Home.intro', 'Home.unused', 'Nav.a', 'Nav.b', 'Other.x'],
      ['dynamic-key ~1', 'undefined-key nope', 'unused-key Home.unused', 'unused-key Other.x'],
    ],
    [
      'a namespace built at run time: a key may stand under any namespace',
      { 'page.tsx': "const t = await getTranslations({ locale, namespace: 'About' }); t('title'); t('team.size'); t('none')" },
      ['About.title', 'Contact.title', 'About.team.size', 'About.body', 'title2'],
      ['undefined-key none', 'unused-key About.body', 'unused-key title2'],
    ],
  ],
  'svelte-i18n': [
    [
      'a component template and script',
      { 'A.svelte': "<script>const x = $_('s.script')</script><h1 title={$_('s.attr')}>{$_('s.text')} $_('s.plain')</h1>" },
      ['s.script', 's.attr', 's.text', 's.plain'],
      ['unused-key s.plain'],
    ],
  ],
  'browser-extension': [
    [
      'names match without regard to case, in code and in manifest, CSS and HTML; @@ names are predefined',
      {
        'bg.js': "chrome.i18n.getMessage('AppName'); browser.i18n.getMessage('@@ui_locale'); chrome.i18n.getMessage('noSuch')",
        'manifest.json': '{ "name": "__MSG_appDesc__", "default_locale": "en" }',
        'popup.css': 'body { direction: __MSG_@@bidi_dir__; }',
        'popup.html': '<title>__MSG_popupTitle__</title>',
      },
      ['appname', 'appDesc', 'popupTitle', 'unusedName'],
      ['undefined-key noSuch', 'unused-key unusedName'],
    ],
  ],
  'ngx-translate': [
    [
      'pipes and directives in templates, service calls in code; a pipe in code is a bitwise or',
      {
        'app.component.html': "<h1>{{ 'home.title' | translate }}</h1><p [translate]=\"'home.dir'\"></p><b title=\"'home.plain' | translate\"></b>{{ 'home.gone' | transloco }}",
        'app.component.ts': "this.translate.instant('home.code'); const x = 'home.or' | translate; this.translate.get(`home.${k}`)",
      },
      ['home.title', 'home.dir', 'home.plain', 'home.code', 'home.or', 'home.unused'],
      ['dynamic-key home.', 'undefined-key home.gone'],
    ],
  ],
  flutter: [
    [
      'accessors of the generated class; localeName is its own member',
      { 'lib/main.dart': "final l10n = AppLocalizations.of(context)!;\nText(l10n.helloWorld); Text(S.of(context).bye); l10n.localeName; context.l10n.missing;\n// l10n.inComment" },
      ['helloWorld', 'bye', 'inComment'],
      ['undefined-key missing', 'unused-key inComment'],
    ],
  ],
};

describe('usage rules per preset', () => {
  for (const [preset, cases] of Object.entries(TABLE)) {
    for (const [build, readSource] of Object.entries(builds)) {
      test(`${preset} (${build})`, () => {
        for (const [what, files, keys, expected, usedKeys] of cases) {
          assert.deepEqual(findings(readSource, preset, files, keys, usedKeys), [...expected].sort(), what);
        }
      });
    }
  }
});

describe('findings', () => {
  const readSource = builds.native;
  test('unused-key stands at the definition in every catalogue; undefined-key and dynamic-key at the call', () => {
    const sources = [{ file: 'src/a.js', ...readSource("\n  t('x');  t(`p.${n}`); t('missing')") }];
    const catalogues = [
      { file: 'en.json', messages: [{ key: 'x', line: 2, col: 3 }, { key: 'gone', line: 3, col: 3 }] },
      { file: 'de.json', messages: [{ key: 'gone', line: 5, col: 7 }] },
    ];
    const result = checkUsages({ catalogues, sources });
    assert.deepEqual(result.map(({ file }) => file), ['src/a.js', 'en.json', 'de.json']);
    const [code, en, de] = result.map(({ findings: list }) => list);
    assert.deepEqual(
      code.map(({ reason, severity, key, line, col }) => [reason, severity, key, line, col]),
      [
        ['dynamic-key', 'warning', 'p.', 2, 14],
        ['undefined-key', 'error', 'missing', 2, 27],
      ],
    );
    assert.equal(code[0].message, 'the key is built at run time: every key under "p." counts as used');
    assert.deepEqual(en, [{ reason: 'unused-key', severity: 'warning', key: 'gone', line: 3, col: 3, message: 'key "gone" is used nowhere in the code' }]);
    assert.deepEqual(de.map(({ line, col }) => [line, col]), [[5, 7]]);
  });

  test("rules' severities: off drops a rule, warn and error set it", () => {
    const sources = [{ file: 'a.js', ...readSource("t('missing'); t(x)") }];
    const catalogues = [{ file: 'en.json', messages: [{ key: 'gone', line: 1, col: 1 }] }];
    const result = checkUsages({ catalogues, sources, rules: { 'undefined-key': 'warn', 'dynamic-key': 'off', 'unused-key': 'error' } });
    assert.deepEqual(
      result.flatMap(({ findings: list }) => list.map(({ reason, severity }) => `${reason} ${severity}`)),
      ['undefined-key warning', 'unused-key error'],
    );
  });
});

// A generated project: every key is used in one of the ways the rules know (or not at all), at
// random, and the findings must be exactly the keys left unused and the keys called but not
// defined, whatever the mix. The oracle is the generator's own record, not the rules' logic.
describe('generated projects', () => {
  const WAYS = ['call', 'literal', 'plural', 'prefix', 'comment', 'unused', 'undefined'];
  function random(seed) {
    let state = seed >>> 0;
    return () => ((state = (state * 1664525 + 1013904223) >>> 0) / 2 ** 32);
  }
  for (const seed of [1, 2, 3, 4, 5]) {
    test(`seed ${seed}`, () => {
      const next = random(seed);
      const files = {};
      const keys = [];
      const expected = [];
      for (let f = 0; f < 20; f++) {
        const lines = [];
        for (let k = 0; k < 15; k++) {
          const key = `f${f}.k${k}`;
          const way = WAYS[Math.floor(next() * WAYS.length)];
          if (way === 'call') lines.push(`t('${key}');`);
          else if (way === 'literal') lines.push(`const x${k} = { labelKey: "${key}" };`);
          else if (way === 'plural') lines.push(`t('${key}', { count: n });`);
          else if (way === 'prefix') lines.push(`t(\`f${f}.k${k}.\${name}\`);`);
          else if (way === 'comment') lines.push(`// msgscan-keys: f${f}.k${k}.*`, `t(dynamic${k});`);
          else if (way === 'undefined') lines.push(`t('${key}.gone');`);
          // The noise a naive search would take for a use.
          if (next() < 0.3) lines.push(`/* t('${key}') */ const re${k} = /'${key}'/; // '${key}.a'`);
          if (way === 'plural') keys.push(`${key}_one`, `${key}_other`);
          else if (way === 'prefix' || way === 'comment') keys.push(`${key}.a`, `${key}.b`);
          else if (way !== 'undefined') keys.push(key);
          if (way === 'unused') expected.push(`unused-key ${key}`);
          if (way === 'undefined') expected.push(`undefined-key ${key}.gone`);
          if (way === 'prefix') expected.push(`dynamic-key ${key}.`);
        }
        files[`src/f${f}.${['js', 'ts', 'jsx', 'tsx'][f % 4]}`] = lines.join('\n');
      }
      assert.deepEqual(findings(builds.native, 'i18next', files, keys), expected.sort());
    });
  }
});

// Many declared patterns and many scopes in one project: every pattern tried on every key, or
// every usage looked for under every scope, took 6.6 s for 2,000 of each and 36 s for 4,000; a
// child process with 20,000 of each (about half a second) has a bound no quadratic reading meets.
test('20,000 msgscan-keys comments, scopes and calls check in a bounded time', () => {
  const { spawnSync } = require('node:child_process');
  const path = require('node:path');
  const root = path.resolve(__dirname, '..', '..');
  const script = `
    const { makeReadSource } = require(${JSON.stringify(path.join(root, 'lib/usage'))});
    const { checkUsages } = require(${JSON.stringify(path.join(root, 'lib/usage/check.js'))});
    const readSource = makeReadSource(require(${JSON.stringify(path.join(root, 'lib/native.js'))}));
    const N = 20000;
    const messages = Array.from({ length: N * 2 }, (_, i) => ({ key: 'k' + (i >> 1) + (i & 1 ? '.a' : '.b'), line: i + 1, col: 1 }));
    let code = '';
    for (let i = 0; i < N; i++) code += '// msgscan-keys: k' + i + '.*\\nuseTranslation("x", { keyPrefix: "s' + i + '" });\\n';
    for (let i = 0; i < N; i++) code += "t('u" + '' + "' + " + i + ");\\nt('k" + i + ".a');\\n";
    const [code0, catalogue] = checkUsages({ catalogues: [{ file: 'en.json', messages }], sources: [{ file: 'a.js', ...readSource(code) }] });
    console.log(catalogue.findings.length, code0.findings.length);
  `;
  const r = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 30000 });
  assert.equal(r.error, undefined, 'the check took more than 30 s');
  assert.equal(r.status, 0, r.stderr);
  // Every key is declared; each `'u' + i` is a dynamic key of prefix u.
  assert.equal(r.stdout.trim(), `0 ${20000}`);
});

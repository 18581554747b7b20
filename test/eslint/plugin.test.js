'use strict';
// The plugin as a project meets it: the package subpath (require and import give one plugin),
// the recommended config's files and levels, where the base comes from and what happens
// without one, a base changed between two runs of one ESLint (an editor's), and the errors of
// a bad setup.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ESLint } = require('eslint');
const plugin = require('msgscan/eslint');
const { RULES } = require('../../lib/rules');
const { PROBLEMS } = require('../../lib/diagnostics/problems');

const made = [];
test.after(() => made.forEach((dir) => fs.rmSync(dir, { recursive: true, force: true })));

function project(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-eslint-'));
  made.push(dir);
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}

const eslintIn = (dir, ...config) => new ESLint({ cwd: dir, overrideConfigFile: true, overrideConfig: [plugin.configs.recommended, ...config] });
const rulesOf = (results) => results.flatMap((r) => r.messages.map((m) => `${path.basename(r.filePath)} ${m.ruleId} ${m.line}:${m.column}`));

test('require and import of msgscan/eslint give the one plugin', async () => {
  const esm = await import('msgscan/eslint');
  assert.strictEqual(esm.default, plugin);
  assert.strictEqual(esm.rules, plugin.rules);
  assert.strictEqual(esm.configs.recommended.plugins.msgscan, plugin);
});

test('there is a rule for every scan problem and every check, at its default level in recommended', () => {
  // Not a missing file: no linted file holds one.
  const ids = [...Object.keys(PROBLEMS), ...RULES.filter((r) => r.pairing !== 'directories').map((r) => r.meta.id)];
  for (const id of ids) {
    const rule = plugin.rules[id];
    assert.ok(rule, id);
    const severity = rule.meta.msgscan.severity;
    assert.strictEqual(plugin.configs.recommended.rules[`msgscan/${id}`], { error: 'error', warning: 'warn', off: undefined }[severity], id);
  }
  assert.deepStrictEqual(Object.keys(plugin.rules).sort(), [...new Set([...ids, 'sort-keys'])].sort());
});

test("recommended lints the layouts' usual places and nothing else", async () => {
  const eslint = new ESLint({ cwd: os.tmpdir(), overrideConfigFile: true, overrideConfig: [plugin.configs.recommended] });
  const cases = [
    ['src/locales/de.json', true],
    ['public/locales/de/common.json', true],
    ['lib/l10n/app_de.arb', true],
    ['extension/_locales/pt_BR/messages.json', true],
    ['package.json', false],
    ['src/i18n/de.json', false],
    ['extension/_locales/pt_BR/other.json', false],
  ];
  for (const [file, linted] of cases) {
    const config = await eslint.calculateConfigForFile(path.join(os.tmpdir(), file));
    assert.strictEqual(config?.language === plugin.languages.catalog, linted, file);
  }
});

test('without a base only the checks of the file itself run', async () => {
  const dir = project({ 'locales/de.json': '{"a": "A", "a": "B", "n": 1}' });
  const results = await eslintIn(dir).lintFiles(['.']);
  assert.deepStrictEqual(rulesOf(results), ['de.json msgscan/duplicate-key 1:12', 'de.json msgscan/not-a-string 1:27']);
});

test('a base or a configuration changed between two runs of one ESLint is read again', async () => {
  const dir = project({ 'locales/en.json': '{"a": "A"}', 'locales/de.json': '{"a": "A2"}', 'locales/fr.json': '{"a": "A", "x": "X"}', 'msgscan.config.json': '{"base": "locales/en.json"}' });
  const eslint = eslintIn(dir);
  assert.deepStrictEqual(rulesOf(await eslint.lintFiles(['locales/de.json'])), []);
  fs.writeFileSync(path.join(dir, 'locales/en.json'), '{"a": "A", "bb": "B"}');
  assert.deepStrictEqual(rulesOf(await eslint.lintFiles(['locales/de.json'])), ['de.json msgscan/missing-key 1:1']);
  fs.writeFileSync(path.join(dir, 'msgscan.config.json'), '{"base": "locales/fr.json"}');
  assert.deepStrictEqual(rulesOf(await eslint.lintFiles(['locales/de.json'])), ['de.json msgscan/missing-key 1:1']);
  assert.deepStrictEqual(rulesOf(await eslint.lintFiles(['locales/en.json'])), ['en.json msgscan/missing-key 1:1', 'en.json msgscan/extra-key 1:18']);
});

test('a bad setup is an error that names what is wrong', async (t) => {
  const dir = project({ 'locales/de.json': '{"a": "A"}' });
  const cases = [
    ['a base that does not exist', { settings: { msgscan: { base: 'locales/en.json' } } }, /base catalogue .*en\.json cannot be read/],
    ['an unknown layout', { languageOptions: { layout: 'yaml' } }, /languageOptions\.layout must be one of/],
    ['an unknown fix', { rules: { 'msgscan/missing-key': ['error', { fix: 'always' }] } }, /missing-key/],
  ];
  for (const [name, config, error] of cases) {
    await t.test(name, () => assert.rejects(eslintIn(dir, { files: ['**/*.json'], ...config }).lintFiles(['.']), error));
  }
});

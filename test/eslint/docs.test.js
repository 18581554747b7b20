'use strict';
// docs/eslint.md against the plugin: its rules table is the rules' own meta (description,
// recommended level, whether it fixes), and its setup examples work when pasted into a project's
// eslint.config.js, run by ESLint finding that file as a project's ESLint does.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { ESLint } = require('eslint');
const plugin = require('../../lib/eslint');

const repoRoot = path.resolve(__dirname, '..', '..');
const doc = fs.readFileSync(path.join(repoRoot, 'docs', 'eslint.md'), 'utf8');

test('the rules table is the rules of the plugin, from their meta', () => {
  const table = doc.slice(doc.indexOf('<!-- rules:start -->'), doc.indexOf('<!-- rules:end -->'));
  const rows = table.split('\n').filter((line) => line.startsWith('| `msgscan/'));
  const documented = rows.map((line) => {
    const [rule, level, fix, description] = line.slice(1, -1).split(' | ').map((cell) => cell.trim());
    return { rule: rule.slice(1, -1), level, fixes: fix !== '', description };
  });
  const levels = plugin.configs.recommended.rules;
  const actual = Object.entries(plugin.rules).map(([id, rule]) => ({
    rule: `msgscan/${id}`,
    level: levels[`msgscan/${id}`] ?? 'off',
    fixes: rule.meta.fixable === 'code',
    description: rule.meta.docs.description,
  }));
  assert.deepStrictEqual(documented, actual);
});

// A project below the repository, so that `msgscan/eslint` resolves to it as to an installed copy.
function project(configName, config) {
  const dir = fs.mkdtempSync(path.join(repoRoot, 'build', 'eslint-docs-'));
  const files = {
    [configName]: config,
    'locales/en.json': '{"title": "Title", "save": "Save"}\n',
    'locales/de.json': '{"title": "Titel", "title": "Titel 2"}\n',
    'src/i18n/en.json': '{"a": "A"}\n',
    'src/i18n/de.json': '{"a": 1}\n',
  };
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  return dir;
}

test('the setup examples work when pasted', async (t) => {
  const setup = doc.slice(doc.indexOf('## Setup'), doc.indexOf('### Where the base comes from'));
  const blocks = [...setup.matchAll(/```js\n([^]*?)```/g)].map((m) => m[1]);
  assert.strictEqual(blocks.length, 3);
  // What each example's project reports: the base in settings, then no base, then other files.
  const expected = [
    ['locales/de.json msgscan/missing-key', 'locales/de.json msgscan/duplicate-key'],
    ['locales/de.json msgscan/duplicate-key'],
    ['src/i18n/de.json msgscan/not-a-string'],
  ];
  for (const [k, block] of blocks.entries()) {
    await t.test(`example ${k + 1}`, async () => {
      const dir = project(block.startsWith('import') ? 'eslint.config.mjs' : 'eslint.config.js', block);
      try {
        const results = await new ESLint({ cwd: dir }).lintFiles(['.']);
        const got = results.flatMap((r) => r.messages.map((m) => `${path.relative(dir, r.filePath).split(path.sep).join('/')} ${m.ruleId}`));
        assert.deepStrictEqual(got, expected[k]);
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    });
  }
});

'use strict';
// The plugin through ESLint's own API against `msgscan check --json` on the same small projects,
// one of each layout, each naming its base another way: every finding and problem the command
// line reports is one ESLint message of the rule of that id, at the same place (the command
// line's byte column turned into ESLint's UTF-16 column by Node's own UTF-8 decoding), with the
// same severity (the recommended config's levels are the checks' defaults) and the same words;
// and ESLint reports nothing more. Each message's range covers one token of the text.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { ESLint } = require('eslint');
const plugin = require('../../lib/eslint');

const FIXTURES = path.join(__dirname, 'fixtures');
const BIN = path.resolve(__dirname, '..', '..', 'bin', 'msgscan.js');

// Every rule that takes a base, at its recommended level, with `base` as its option.
function withBase(base) {
  const rules = {};
  for (const [id, level] of Object.entries(plugin.configs.recommended.rules)) {
    const rule = plugin.rules[id.slice('msgscan/'.length)];
    rules[id] = rule.meta.schema[0].properties.base === undefined ? level : [level, { base }];
  }
  return { rules };
}

const PROJECTS = [
  { name: 'nested ICU catalogues, the base in settings', dir: 'nested', cli: ['locales/en.json', 'locales/de.json', 'locales/fr.json'], config: { settings: { msgscan: { base: 'locales/en.json' } } } },
  { name: 'flat i18next catalogues, a base directory and ignoreKeys in msgscan.config.json', dir: 'flat', cli: [], config: {} },
  { name: 'browser extension messages.json, the layout in msgscan.config.json', dir: 'extension', cli: [], config: {} },
  { name: 'Flutter ARB files, the base in every rule\'s options', dir: 'arb', cli: ['l10n/app_en.arb', 'l10n/app_pl.arb'], config: withBase('l10n/app_en.arb') },
];

const SEVERITY = { error: 2, warning: 1 };

// The UTF-16 column (from 1) of a byte column (from 1) of the file's line.
function utf16Column(text, line, col) {
  const bytes = Buffer.from(text.split('\n')[line - 1], 'utf8');
  return bytes.subarray(0, col - 1).toString('utf8').length + 1;
}

function cliFindings(dir, args) {
  const r = spawnSync(process.execPath, [BIN, 'check', '--json', ...args], { cwd: dir, encoding: 'utf8' });
  assert.ok(r.status === 1 || r.status === 2, r.stderr);
  return JSON.parse(r.stdout).map((f) => {
    const text = fs.readFileSync(path.join(dir, f.file), 'utf8');
    const finding = { file: f.file, rule: f.problem ?? f.reason, line: f.line, column: utf16Column(text, f.line, f.col), severity: SEVERITY[f.severity ?? 'error'] };
    return f.message === undefined ? finding : { ...finding, message: f.message };
  });
}

async function eslintMessages(dir, config) {
  const eslint = new ESLint({ cwd: dir, overrideConfigFile: true, overrideConfig: [plugin.configs.recommended, config] });
  const results = await eslint.lintFiles(['.']);
  return results.flatMap((result) =>
    result.messages.map((m) => ({ file: path.relative(dir, result.filePath).split(path.sep).join('/'), text: result.source ?? fs.readFileSync(result.filePath, 'utf8'), ...m })),
  );
}

const order = (a, b) => a.file.localeCompare(b.file) || a.line - b.line || a.column - b.column || a.rule.localeCompare(b.rule) || (a.message ?? '').localeCompare(b.message ?? '');

// The offset of ESLint's (line, column from 1).
function offsetOf(text, line, column) {
  let offset = 0;
  for (let l = 1; l < line; l++) offset = text.indexOf('\n', offset) + 1;
  return offset + column - 1;
}

test('ESLint with the plugin reports what msgscan check reports, layout by layout', async (t) => {
  for (const project of PROJECTS) {
    await t.test(project.name, async () => {
      const dir = path.join(FIXTURES, project.dir);
      const expected = cliFindings(dir, project.cli);
      const messages = await eslintMessages(dir, project.config);
      const words = new Set(expected.filter((f) => f.message !== undefined).map((f) => `${f.file} ${f.rule} ${f.line}:${f.column}`));
      const got = messages.map((m) => {
        assert.ok(m.ruleId?.startsWith('msgscan/'), `${m.file}: ${m.message}`);
        const finding = { file: m.file, rule: m.ruleId.slice('msgscan/'.length), line: m.line, column: m.column, severity: m.severity };
        // The command line's JSON words the findings of checks; a scan problem's words are the scan's.
        return words.has(`${finding.file} ${finding.rule} ${finding.line}:${finding.column}`) ? { ...finding, message: m.message } : finding;
      });
      assert.ok(expected.length >= 4, 'the project has findings to compare');
      assert.deepStrictEqual(got.sort(order), expected.sort(order));
      for (const m of messages) {
        const start = offsetOf(m.text, m.line, m.column);
        const token = m.text.slice(start, offsetOf(m.text, m.endLine, m.endColumn));
        const isString = /^"/.test(token) && typeof JSON.parse(token) === 'string';
        const isPlaceholder = /^\{[^]*\}$/.test(token);
        assert.ok(isString || isPlaceholder || token.length === 1, `${m.file} ${m.ruleId} ${m.line}:${m.column}: the range covers ${JSON.stringify(token)}`);
      }
    });
  }
});

// Generated catalogues (escapes, surrogate pairs, other scripts, dotted names that collide with
// paths, placeholders) against a translation generated from another seed, so that many keys are
// missing or extra and findings stand after every kind of character: ESLint's messages are the
// scan's problems and compareCatalogs's findings, the command line's two sources, at the same
// places.
const { generateCatalogue } = require('../support/catalogues');
const { scanCatalog, compareCatalogs } = require('../..');

const LAYOUT_FILES = { nested: ['locales/en.json', 'locales/de.json'], flat: ['locales/en.json', 'locales/de.json'], arb: ['l10n/app_en.arb', 'l10n/app_de.arb'], messages: ['_locales/en/messages.json', '_locales/de/messages.json'] };

test('ESLint with the plugin reports the scan and compareCatalogs on generated catalogues', async (t) => {
  for (const [layout, [baseFile, file]] of Object.entries(LAYOUT_FILES)) {
    for (const seed of [1, 2, 3]) {
      await t.test(`${layout}, seed ${seed}`, async () => {
        const base = generateCatalogue({ layout, messages: 40, seed });
        const text = generateCatalogue({ layout, messages: 40, seed: seed + 100, indent: seed === 3 ? 0 : 2 });
        const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'msgscan-eslint-'));
        t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
        for (const [name, content] of [[baseFile, base], [file, text]]) {
          fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
          fs.writeFileSync(path.join(dir, name), content);
        }
        const options = { layout, placeholders: 'auto' };
        const scanned = scanCatalog(text, options);
        const reference = [
          ...scanned.problems.map((p) => ({ rule: p.reason, line: p.line, col: p.col, message: p.message })),
          ...compareCatalogs(scanCatalog(base, options), scanned, { translationPath: file })
            .filter((f) => f.reason !== 'bad-message')
            .map((f) => ({ rule: f.reason, line: f.line, col: f.col, message: f.message })),
        ].map(({ col, ...f }) => ({ file, ...f, column: utf16Column(text, f.line, col) }));
        const messages = await eslintMessages(dir, { languageOptions: { layout }, settings: { msgscan: { base: baseFile } } });
        const got = messages.filter((m) => m.file === file).map((m) => ({ file, rule: m.ruleId.slice('msgscan/'.length), line: m.line, message: m.message, column: m.column }));
        assert.ok(reference.length > 0);
        assert.deepStrictEqual(got.sort(order), reference.sort(order));
      });
    }
  }
});

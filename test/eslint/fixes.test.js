'use strict';
// The autofixes through ESLint's own fixing (`fix: true`, its passes included): each case is a
// catalogue, the files beside it, the rules on, and the text ESLint leaves; after the fix no
// message of those rules is left.

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { ESLint } = require('eslint');
// Edits are counted, for the bound on a missing-key fix's work: set before the plugin loads them.
const msgscan = require('../..');
// The edit passes the fixes make over a file's text: setMessages once for all its missing keys.
let edits = 0;
const { setMessage, setMessages } = msgscan;
msgscan.setMessage = (...args) => ((edits += 1), setMessage(...args));
msgscan.setMessages = (...args) => ((edits += 1), setMessages(...args));
const plugin = require('../../lib/eslint');

const EN = '{\n  "a": "A",\n  "b": {\n    "c": "C",\n    "d": "D"\n  },\n  "e": "E",\n  "f": { "g": "G" }\n}\n';

const CASES = [
  {
    name: 'duplicate-key keeps the last member of a name, at any depth',
    file: 'de.json',
    text: '{\n  "a": {\n    "x": "1",\n    "y": "Y",\n    "x": "2"\n  },\n  "b": "B",\n  "b": "B2"\n}\n',
    rules: { 'msgscan/duplicate-key': 'error' },
    output: '{\n  "a": {\n    "y": "Y",\n    "x": "2"\n  },\n  "b": "B2"\n}\n',
  },
  {
    name: 'duplicate-key in a file with a byte order mark keeps the mark',
    file: 'de.json',
    text: '\uFEFF{"ä": "1", "ä": "2"}',
    rules: { 'msgscan/duplicate-key': 'error' },
    output: '\uFEFF{"ä": "2"}',
  },
  {
    name: "missing-key with fix 'base': the base's values where the base's order puts them, objects made",
    file: 'de.json',
    files: { 'en.json': EN },
    text: '{\n  "a": "Ä",\n  "b": {\n    "d": "Dé"\n  }\n}\n',
    rules: { 'msgscan/missing-key': ['error', { base: 'en.json', fix: 'base' }] },
    output: '{\n  "a": "Ä",\n  "b": {\n    "c": "C",\n    "d": "Dé"\n  },\n  "e": "E",\n  "f": {\n    "g": "G"\n  }\n}\n',
  },
  {
    name: "missing-key with fix 'empty'",
    file: 'de.json',
    files: { 'en.json': '{"a": "A", "b": "B"}' },
    text: '{"b": "Bé"}',
    rules: { 'msgscan/missing-key': ['error', { base: 'en.json', fix: 'empty' }] },
    output: '{"a": "", "b": "Bé"}',
  },
  {
    name: 'missing-key without fix leaves the file',
    file: 'de.json',
    files: { 'en.json': '{"a": "A", "b": "B"}' },
    text: '{"b": "Bé"}',
    rules: { 'msgscan/missing-key': ['error', { base: 'en.json' }] },
    output: undefined,
    left: ['msgscan/missing-key'],
  },
  {
    name: 'a duplicate goes first, then the missing keys are added (two passes)',
    file: 'de.json',
    files: { 'en.json': '{"a": "A", "b": "B", "c": "C"}' },
    text: '{"b": "1", "b": "2"}',
    rules: { 'msgscan/missing-key': ['error', { base: 'en.json', fix: 'base' }], 'msgscan/duplicate-key': 'error' },
    output: '{"a": "A", "b": "2", "c": "C"}',
  },
  {
    name: 'missing-key in ARB goes after the @@ settings, in the base order',
    file: 'app_de.arb',
    files: { 'app_en.arb': '{\n  "@@locale": "en",\n  "hello": "Hello",\n  "@hello": { "description": "greeting" },\n  "bye": "Bye"\n}\n' },
    text: '{\n  "@@locale": "de",\n  "bye": "Tschüss"\n}\n',
    rules: { 'msgscan/missing-key': ['error', { base: 'app_en.arb', fix: 'base' }] },
    output: '{\n  "@@locale": "de",\n  "hello": "Hello",\n  "bye": "Tschüss"\n}\n',
  },
  {
    name: 'missing-key in a messages.json adds a message entry',
    file: '_locales/fr/messages.json',
    files: { '_locales/en/messages.json': '{\n  "a": { "message": "A" },\n  "b": { "message": "B", "description": "d" }\n}\n' },
    text: '{\n  "b": { "message": "Bé" }\n}\n',
    rules: { 'msgscan/missing-key': ['error', { base: '_locales/en/messages.json', fix: 'base' }] },
    output: '{\n  "a": {"message": "A"},\n  "b": { "message": "Bé" }\n}\n',
  },
  {
    name: 'sort-keys sorts every object by key',
    file: 'de.json',
    text: '{\n  "b": "B",\n  "a": {\n    "d": "D",\n    "c": "C"\n  }\n}\n',
    rules: { 'msgscan/sort-keys': 'warn' },
    output: '{\n  "a": {\n    "c": "C",\n    "d": "D"\n  },\n  "b": "B"\n}\n',
  },
  {
    name: "sort-keys with order 'base': the base's order, then the others by key",
    file: 'de.json',
    files: { 'en.json': '{"z": "Z", "a": "A", "m": "M"}' },
    text: '{"extra": "4", "a": "1", "m": "2", "z": "3"}',
    rules: { 'msgscan/sort-keys': ['warn', { order: 'base', base: 'en.json' }] },
    output: '{"z": "3", "a": "1", "m": "2", "extra": "4"}',
  },
];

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

const lint = (dir, options, text, file = 'de.json') => new ESLint({ cwd: dir, overrideConfigFile: true, overrideConfig: [{ files: ['**/*.json'], plugins: { msgscan: plugin }, language: 'msgscan/catalog', rules: { 'msgscan/missing-key': ['error', { base: 'en.json', fix: 'base' }] } }], ...options }).lintText(text, { filePath: path.join(dir, file) });

const keys = (n) => Object.fromEntries(Array.from({ length: n }, (_, i) => [`key${i}`, `Value ${i}`]));

test('a missing-key fix adds every missing key in one pass over the text, so that linting a file missing many stays linear', async () => {
  // ESLint works out every fix on every run: the passes one file costs do not grow with what it
  // lacks, and the fix text its reports carry (which ESLint writes out to check) grows linearly.
  const counts = [];
  const fixText = [];
  for (const n of [200, 400]) {
    const dir = project({ 'en.json': JSON.stringify(keys(n), null, 2) });
    edits = 0;
    const [result] = await lint(dir, {}, '{}\n');
    assert.strictEqual(result.messages.length, n);
    counts.push(edits);
    fixText.push(result.messages.reduce((sum, m) => sum + (m.fix?.text.length ?? 0), 0));
  }
  assert.deepStrictEqual(counts, [1, 1]);
  assert.ok(fixText[0] > 0 && fixText[1] / fixText[0] < 2.5, `fix text: ${fixText}`);
});

test('a file with many duplicates carries its duplicate-key fix text once', async () => {
  const fixText = [];
  for (const n of [200, 400]) {
    const members = Array.from({ length: n }, (_, i) => `  "key${i}": "old",\n  "key${i}": "new"`);
    const eslint = new ESLint({ cwd: os.tmpdir(), overrideConfigFile: true, overrideConfig: [{ files: ['**/*.json'], plugins: { msgscan: plugin }, language: 'msgscan/catalog', rules: { 'msgscan/duplicate-key': 'error' } }] });
    const [result] = await eslint.lintText(`{\n${members.join(',\n')}\n}\n`, { filePath: path.join(os.tmpdir(), 'de.json') });
    assert.strictEqual(result.messages.length, n);
    fixText.push(result.messages.reduce((sum, m) => sum + (m.fix?.text.length ?? 0), 0));
  }
  assert.ok(fixText[0] > 0 && fixText[1] / fixText[0] < 2.5, `fix text: ${fixText}`);
});

test("ESLint's fix adds every key a file lacks, more than its fix passes could add one by one", async () => {
  // Ten passes of a hundred keys each were the most a run added before.
  const n = 1500;
  const base = keys(n);
  const dir = project({ 'en.json': JSON.stringify(base, null, 2) });
  const [result] = await lint(dir, { fix: true }, '{\n  "key7": "Sieben"\n}\n');
  assert.deepStrictEqual(result.messages, []);
  assert.deepStrictEqual(JSON.parse(result.output), { ...base, key7: 'Sieben' });
  assert.deepStrictEqual(Object.keys(JSON.parse(result.output)), Object.keys(base));
});

test('autofixes give the expected text', async (t) => {
  for (const c of CASES) {
    await t.test(c.name, async () => {
      const dir = project(c.files ?? {});
      const eslint = new ESLint({
        cwd: dir,
        fix: true,
        overrideConfigFile: true,
        overrideConfig: [{ files: ['**/*.json', '**/*.arb'], plugins: { msgscan: plugin }, language: 'msgscan/catalog', rules: c.rules }],
      });
      const [result] = await eslint.lintText(c.text, { filePath: path.join(dir, c.file) });
      assert.strictEqual(result.output, c.output);
      assert.deepStrictEqual(result.messages.map((m) => m.ruleId), c.left ?? []);
    });
  }
});

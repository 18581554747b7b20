'use strict';
// --format sarif: the log of a small set is valid SARIF 2.1.0 (the OASIS schema, with ajv), each
// result at its place in UTF-16 columns with its rule, level and a fingerprint that follows the
// finding across unrelated edits.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const AjvDraft04 = require('ajv-draft-04');
const addFormats = require('ajv-formats');
const { project, write, msgscan } = require('./support/project.js');
const sarifSchema = require('./fixtures/sarif/sarif-schema-2.1.0.json');

const validate = (() => {
  const ajv = new AjvDraft04({ allErrors: true, strict: false });
  addFormats(ajv);
  return ajv.compile(sarifSchema);
})();

const EN = '{\n  "title": "Inbox",\n  "greeting": "Hello {name}",\n  "count": "{n, plural, one {# file} other {# files}}",\n  "menu": { "open": "Open" }\n}\n';
// A translation with a wide character before its faults on the same line, a missing key (in an
// object after a wide character), an extra key, an unreadable message.
const DE = '{\n  "title": "Posteingang",\n  "greeting": "Grüß dich, 😀 {nom}",\n  "count": "{n, plural, one {# Datei} other {# Dateien}",\n  "extra": "mehr 😀", "menu": {}\n}\n';

function sarifOf(dir, args) {
  const r = msgscan(dir, ['check', '--format', 'sarif', ...args]);
  return { status: r.status, stderr: r.stderr, log: JSON.parse(r.stdout) };
}

test('a SARIF log: valid, one run, the rules with their meta, each result at its place', () => {
  const dir = project({ 'en.json': EN, 'de.json': DE, 'msgscan.config.json': { rules: { 'extra-key': 'warn' } } });
  const { status, stderr, log } = sarifOf(dir, ['en.json', 'de.json']);
  assert.equal(status, 1);
  assert.equal(stderr, ''); // no summary beside SARIF
  assert.ok(validate(log), JSON.stringify(validate.errors, null, 2));
  assert.equal(log.version, '2.1.0');
  assert.equal(log.runs.length, 1);
  const { driver } = log.runs[0].tool;
  const rules = driver.rules;
  assert.ok(rules.some((r) => r.id === 'missing-key' && r.defaultConfiguration.level === 'error' && r.shortDescription.text.length > 0));
  const lines = DE.split('\n');
  const shown = log.runs[0].results.map((r) => {
    assert.equal(rules[r.ruleIndex].id, r.ruleId);
    const { artifactLocation, region } = r.locations[0].physicalLocation;
    assert.equal(artifactLocation.uri, 'de.json');
    const text = lines[region.startLine - 1].slice(region.startColumn - 1, region.endColumn - 1);
    return [r.ruleId, r.level, text];
  });
  assert.deepEqual(shown, [
    ['missing-placeholder', 'warning', '"Grüß dich, 😀 {nom}"'],
    ['unknown-placeholder', 'error', '{'],
    ['bad-message', 'error', '{'], // where the message stops being readable
    ['extra-key', 'warning', '"mehr 😀"'], // at the value, as every finding of a message
    ['missing-key', 'error', '{'], // at the brace of the object that should hold it
  ]);
  // --compare gives the same log, the configuration's severity aside.
  const compared = JSON.parse(msgscan(dir, ['--format', 'sarif', '--compare', 'en.json', 'de.json']).stdout);
  assert.deepEqual(compared.runs[0].results.map((r) => r.ruleId), shown.map(([id]) => id));
  // The unknown placeholder's column counts UTF-16 units: 😀 is two, ü and ß one each.
  const unknown = log.runs[0].results[1].locations[0].physicalLocation.region;
  assert.equal(unknown.startColumn, lines[2].indexOf('{nom}') + 1);
});

test('partial fingerprints follow a finding across unrelated edits and tell findings apart', () => {
  const dir = project({ 'en.json': EN, 'de.json': DE, 'msgscan.config.json': {} });
  const fingerprints = (log) => log.runs[0].results.map((r) => `${r.ruleId} ${r.partialFingerprints['msgscan/v1']}`);
  const before = fingerprints(sarifOf(dir, ['en.json', 'de.json']).log);
  assert.equal(new Set(before.map((f) => f.split(' ')[1])).size, before.length);
  write(dir, { 'de.json': `{\n  "new": "neu",\n${DE.slice(2)}`, 'en.json': `{\n  "new": "new",\n${EN.slice(2)}` });
  assert.deepEqual(fingerprints(sarifOf(dir, ['en.json', 'de.json']).log), before);
});

test('a missing file and every problem of a file are results, here and on the worker pool; problems are told on standard error too', () => {
  const dir = project({
    'en/app.json': '{\n  "title": "Inbox",\n  "title": "Again",\n  "menu": "Menu"\n}\n', // a repeated key in the base
    'en/extra.json': '{}',
    'en/list.json': '{"a": "b"}',
    'de/app.json': '{"title": "x", "menu": "y",}',
    'de/list.json': '["a"]',
    'msgscan.config.json': {},
  });
  const expected = [
    // [rule, file, the text of the region]
    ['duplicate-key', 'en/app.json', '"title"'],
    ['skipped-text', 'de/app.json', ','],
    ['missing-file', 'en/extra.json', '{'],
    ['not-an-object', 'de/list.json', '['],
    ['missing-key', 'de/list.json', '['],
  ];
  for (const env of [{}, { MSGSCAN_TEST_POOL_BYTES: '0' }]) {
    const r = msgscan(dir, ['check', '--format', 'sarif', 'en', 'de'], env);
    const log = JSON.parse(r.stdout);
    assert.equal(r.status, 2);
    assert.ok(validate(log), JSON.stringify(validate.errors, null, 2));
    assert.deepEqual(r.stderr.split('\n').filter((line) => line !== '').map((line) => line.split(': ')[1]), ['en/app.json:3:3', 'de/app.json:1:27', 'de/list.json:1:1']);
    const { rules } = log.runs[0].tool.driver;
    const shown = log.runs[0].results.map((result) => {
      assert.equal(rules[result.ruleIndex].id, result.ruleId);
      const { artifactLocation, region } = result.locations[0].physicalLocation;
      const text = fs.readFileSync(path.join(dir, artifactLocation.uri), 'utf8').split('\n')[region.startLine - 1];
      return [result.ruleId, artifactLocation.uri, text.slice(region.startColumn - 1, region.endColumn - 1)];
    });
    assert.deepEqual(shown, expected, JSON.stringify(env));
    const missing = log.runs[0].results.find((result) => result.ruleId === 'missing-file');
    assert.equal(missing.message.text, 'file is missing in de');
    const problem = log.runs[0].results.find((result) => result.ruleId === 'duplicate-key');
    assert.deepEqual([problem.level, problem.message.text], ['error', 'duplicate key "title", first at 2:12']);
    assert.equal(rules[problem.ruleIndex].defaultConfiguration.level, 'error');
  }
  assert.ok(fs.existsSync(path.join(dir, 'en/extra.json')));
});

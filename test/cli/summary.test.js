'use strict';
// The totals after the findings (per locale and reason, on standard error, in every format but
// SARIF), and GitHub: annotations folded past the 10 a step shows of a severity, the step
// summary appended as Markdown.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { project, msgscan } = require('./support/project.js');

const keys = (n, value) => Object.fromEntries(Array.from({ length: n }, (_, i) => [`k${i}`, value(i)]));

// de lacks 12 keys (errors) and drops 2 placeholders (warnings); fr lacks 1 key; ja has none of
// the faults.
function set() {
  return project({
    'msgscan.config.json': { base: 'locales/en.json', translations: ['locales/*.json'] },
    'locales/en.json': { ...keys(12, (i) => `Text ${i}`), a: 'A {x}', b: 'B {y}' },
    'locales/de.json': { a: 'A', b: 'B' },
    'locales/fr.json': { ...keys(11, (i) => `Texte ${i}`), a: 'A {x}', b: 'B {y}' },
    'locales/ja.json': { ...keys(12, (i) => `テキスト ${i}`), a: 'A {x}', b: 'B {y}' },
  });
}

test('the totals per locale and reason follow the findings on standard error', () => {
  const table = ['locale  missing-key  missing-placeholder  total', 'de               12                    2     14', 'fr                1                    0      1', 'total            13                    2     15'];
  for (const args of [[], ['--json'], ['--format', 'github']]) {
    const r = msgscan(set(), ['check', ...args]);
    assert.equal(r.status, 1);
    assert.equal(r.stderr, `msgscan: 13 errors, 2 warnings\n${table.join('\n')}\n`, args.join(' '));
  }
  // --json's standard output stays one array of the findings.
  assert.equal(JSON.parse(msgscan(set(), ['check', '--json']).stdout).length, 15);
});

test('GitHub: past 10 of a severity, a file\'s findings of a reason are one annotation; the log lists them', () => {
  const r = msgscan(set(), ['check', '--format', 'github']);
  const lines = r.stdout.split('\n').filter((line) => line !== '');
  const annotations = lines.filter((line) => line.startsWith('::'));
  assert.deepEqual(annotations, [
    '::error file=locales/de.json,line=1,col=1::missing-key: 12 findings in this file (the log lists them all), the first "k0": key "k0" is missing',
    '::error file=locales/fr.json,line=1,col=1::missing-key "k11": key "k11" is missing (locales/en.json:13:10)',
    // Two warnings: each its own annotation.
    '::warning file=locales/de.json,line=2,col=8::missing-placeholder "a": placeholder "x" of the base message is missing (locales/en.json:14:11)',
    '::warning file=locales/de.json,line=3,col=8::missing-placeholder "b": placeholder "y" of the base message is missing (locales/en.json:15:11)',
  ]);
  const logged = lines.filter((line) => !line.startsWith('::'));
  assert.equal(logged.length, 12);
  assert.equal(logged[0], 'locales/de.json:1:1\tk0\terror missing-key: key "k0" is missing (locales/en.json:2:9)');
  // Ten or fewer (k1, k10 and k11 left out: nine): each its own annotation.
  const few = msgscan(set(), ['check', '--format', 'github', '--ignore-key', 'k1*']);
  assert.equal(few.stdout.split('\n').filter((line) => line.startsWith('::error')).length, 9);
  assert.ok(few.stdout.split('\n').every((line) => line === '' || line.startsWith('::')));
});

test('GitHub: the totals are appended to the step summary as Markdown', () => {
  const dir = set();
  const summary = path.join(dir, 'step-summary.md');
  fs.writeFileSync(summary, '## Earlier step\n\n');
  msgscan(dir, ['check', '--format', 'github'], { GITHUB_STEP_SUMMARY: summary });
  assert.equal(
    fs.readFileSync(summary, 'utf8'),
    `## Earlier step

### msgscan

13 errors, 2 warnings

| locale | missing-key | missing-placeholder | total |
| --- | ---: | ---: | ---: |
| de | 12 | 2 | 14 |
| fr | 1 | 0 | 1 |
| total | 13 | 2 | 15 |

`,
  );
  // Not in other formats, and a summary file that cannot be written is said, not fatal.
  msgscan(dir, ['check'], { GITHUB_STEP_SUMMARY: summary });
  assert.equal(fs.readFileSync(summary, 'utf8').match(/### msgscan/g).length, 1);
  const r = msgscan(dir, ['check', '--format', 'github'], { GITHUB_STEP_SUMMARY: path.join(dir, 'no', 'such.md') });
  assert.equal(r.status, 1);
  assert.match(r.stderr, /^msgscan: cannot append to GITHUB_STEP_SUMMARY: /m);
});

test('a catalogue missing from a directory counts for the locale that lacks it', () => {
  const dir = project({ 'en/app.json': { a: 'A' }, 'en/help.json': { b: 'B' }, 'de/app.json': { a: 'A-de' }, 'de/old.json': {} });
  const r = msgscan(dir, ['check', 'en', 'de']);
  assert.equal(r.status, 1);
  assert.equal(r.stderr, 'msgscan: 2 errors, 0 warnings\nlocale  missing-file  total\nde                 2      2\ntotal              2      2\n');
});

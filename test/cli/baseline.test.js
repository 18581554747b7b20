'use strict';
// --baseline and --update-baseline: a round trip (write it, edit unrelated lines, a new fault
// fails, a fixed one is told of and dropped), the file's sorted form, and what a bad one says.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { project, write, msgscan, findings } = require('./support/project.js');

const EN = { title: 'Inbox', greeting: 'Hello {name}', menu: { open: 'Open', close: 'Close' } };
const files = {
  'msgscan.config.json': { base: 'locales/en.json', translations: ['locales/*.json'] },
  'locales/en.json': EN,
  'locales/de.json': { title: 'Posteingang', greeting: 'Hallo', menu: { open: 'Öffnen' } },
  'locales/fr.json': { title: 'Boîte', greeting: 'Bonjour {name}', menu: { open: 'Ouvrir', close: 'Fermer' }, old: 'Ancien' },
};

test('a baseline round trip: written, kept across unrelated edits, new faults fail, fixed ones drop', () => {
  const dir = project(files);
  const baseline = path.join(dir, 'msgscan-baseline.json');
  const first = msgscan(dir, ['check', '--baseline', 'msgscan-baseline.json', '--update-baseline']);
  assert.equal(first.status, 0);
  assert.match(first.stderr, /^msgscan: wrote msgscan-baseline\.json: 3 findings\n/);
  // Sorted, one finding a line, no positions.
  assert.equal(
    fs.readFileSync(baseline, 'utf8'),
    `{
  "version": 1,
  "findings": [
    {"file":"locales/de.json","rule":"missing-key","key":"menu.close"},
    {"file":"locales/de.json","rule":"missing-placeholder","key":"greeting","about":"name"},
    {"file":"locales/fr.json","rule":"extra-key","key":"old"}
  ]
}
`,
  );
  assert.deepEqual(fs.readdirSync(dir).sort(), ['locales', 'msgscan-baseline.json', 'msgscan.config.json']); // no temporary file left

  const again = msgscan(dir, ['check', '--baseline', 'msgscan-baseline.json']);
  assert.deepEqual([again.status, again.stdout], [0, '']);
  assert.match(again.stderr, /^msgscan: 0 errors, 0 warnings; 3 in the baseline\n$/);

  // Unrelated edits move every line: a new message in each file, the keys reordered.
  write(dir, {
    'locales/en.json': { intro: 'Welcome', ...EN },
    'locales/de.json': { intro: 'Willkommen', menu: { open: 'Öffnen' }, greeting: 'Hallo', title: 'Posteingang' },
    'locales/fr.json': { old: 'Ancien', intro: 'Bienvenue', title: 'Boîte', greeting: 'Bonjour {name}', menu: { open: 'Ouvrir', close: 'Fermer' } },
  });
  assert.deepEqual(msgscan(dir, ['check', '--baseline', 'msgscan-baseline.json']).status, 0);

  // A new fault fails, alone; the fixed extra key is told of.
  write(dir, { 'locales/fr.json': { intro: 'Bienvenue {nom}', title: 'Boîte', greeting: 'Bonjour {name}', menu: { open: 'Ouvrir', close: 'Fermer' } } });
  const third = msgscan(dir, ['check', '--baseline', 'msgscan-baseline.json']);
  assert.equal(third.status, 1);
  assert.deepEqual(findings(third.stdout), ['locales/fr.json intro error unknown-placeholder']);
  assert.match(third.stderr, /^msgscan: fixed since the baseline: locales\/fr\.json\textra-key "old"\nmsgscan: 1 error, 0 warnings; 2 in the baseline; 1 of the baseline fixed\n/);
  // The same on the worker pool, where each worker matches its files against the baseline.
  assert.deepEqual(msgscan(dir, ['check', '--baseline', 'msgscan-baseline.json'], { MSGSCAN_TEST_POOL_BYTES: '0' }), third);

  // Written anew, the fixed entry is gone and the new fault is in.
  assert.equal(msgscan(dir, ['check', '--baseline', 'msgscan-baseline.json', '--update-baseline']).status, 0);
  assert.deepEqual(JSON.parse(fs.readFileSync(baseline, 'utf8')).findings, [
    { file: 'locales/de.json', rule: 'missing-key', key: 'menu.close' },
    { file: 'locales/de.json', rule: 'missing-placeholder', key: 'greeting', about: 'name' },
    { file: 'locales/fr.json', rule: 'unknown-placeholder', key: 'intro', about: 'nom' },
  ]);
});

test('a run over some of the files neither calls the others fixed nor drops their entries', () => {
  const dir = project(files);
  const args = ['check', '--baseline', 'b.json'];
  assert.equal(msgscan(dir, [...args, '--update-baseline']).status, 0);
  write(dir, { 'locales/de.json': EN });
  const alone = msgscan(dir, [...args, '--update-baseline', 'locales/en.json', 'locales/de.json']);
  assert.match(alone.stderr, /^msgscan: fixed since the baseline: locales\/de\.json\tmissing-key "menu\.close"\nmsgscan: fixed since the baseline: locales\/de\.json\tmissing-placeholder "greeting" \(name\)\n/);
  assert.doesNotMatch(alone.stderr, /fr\.json/);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 'b.json'), 'utf8')).findings, [{ file: 'locales/fr.json', rule: 'extra-key', key: 'old' }]);
});

test('a bad baseline is one error naming it; exit 2', () => {
  const cases = [
    ['{', /^msgscan: b\.json: not JSON: /],
    ['{"findings": []}', /^msgscan: b\.json: not a msgscan baseline \(an object with "version": 1 and a "findings" array\)$/],
    ['{"version": 1, "findings": [{"file": "de.json"}]}', /^msgscan: b\.json: "findings\[0\]" must be an object with "file" and "rule" strings$/],
    ['{"version": 1, "findings": [{"file": "de.json", "rule": "x", "count": 0}]}', /^msgscan: b\.json: "findings\[0\]" must be an object whose "count" is a whole number of at least 1$/],
  ];
  for (const [text, expected] of cases) {
    const r = msgscan(project({ ...files, 'b.json': text }), ['check', '--baseline', 'b.json']);
    assert.deepEqual([r.status, r.stdout], [2, ''], text);
    assert.match(r.stderr.trimEnd(), expected);
  }
  // One that cannot be written: the run says so, exit 2, and nothing is left behind.
  const dir = project(files);
  const r = msgscan(dir, ['check', '--baseline', 'no/such/dir/b.json', '--update-baseline']);
  assert.equal(r.status, 2);
  assert.match(r.stderr, /msgscan: no\/such\/dir\/b\.json: cannot be written: /);
});

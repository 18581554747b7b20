'use strict';
// msgscan --compare's checks on the example sets: a nested i18next set (Czech with a translated
// placeholder and too few plural forms, Japanese with one form, as it should be) and an ARB set
// with a broken Polish translation; each finding at its place, in each format, with the exit
// status its severities give.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { runCli } = require('../support/run-cli.js');

const repoRoot = path.resolve(__dirname, '..', '..');

function msgscan(...args) {
  const { status, stdout, stderr } = runCli(args, { cwd: path.join(repoRoot, 'examples', 'checks') });
  return { status, stdout, stderr };
}

const lines = (...rows) => rows.map((row) => `${row}\n`).join('');

test('an i18next set: plural forms by each locale, a translated placeholder; exit 1 for the error', () => {
  const cs = 'i18next/cs/app.json';
  assert.deepEqual(msgscan('--compare', 'i18next/en', 'i18next/cs', 'i18next/ja'), {
    status: 1,
    stdout: lines(
      `${cs}:4:19\tinbox.unread_one\twarning missing-plural-form: plural form "few" that cs needs is missing`,
      `${cs}:10:13\ttimer.left\twarning missing-placeholder: placeholder "minutes" of the base message is missing (i18next/en/app.json:10:14)`,
      `${cs}:10:22\ttimer.left\terror unknown-placeholder: placeholder "minut" is not in the base message`,
    ),
    stderr: '',
  });
  // Keys alone: warnings only, exit 0; --untranslated adds the message left in English.
  const keysOnly = msgscan('--placeholders', 'none', '--untranslated', '--compare', 'i18next/en', 'i18next/cs');
  assert.equal(keysOnly.status, 0);
  assert.deepEqual(
    keysOnly.stdout.split('\n').map((line) => line.split('\t').slice(1, 3).join(' ')),
    ['inbox.unread_one warning missing-plural-form: plural form "few" that cs needs is missing', 'inbox.hint warning untranslated: message "inbox.hint" is the same as the base\'s', ''],
  );
});

test('an ARB set with a broken translation, in text, GitHub and JSON', () => {
  const pl = 'l10n/app_pl.arb';
  const text = msgscan('--compare', 'l10n/app_en.arb', pl);
  assert.equal(text.status, 1);
  assert.equal(
    text.stdout,
    lines(
      `${pl}:3:15\tgreeting\twarning missing-placeholder: placeholder "name" of the base message is missing (l10n/app_en.arb:3:22)`,
      `${pl}:3:24\tgreeting\terror unknown-placeholder: placeholder "imie" is not in the base message`,
      `${pl}:4:13\tfiles\twarning missing-plural-form: plural form "few" that pl needs is missing`,
      `${pl}:4:13\tfiles\twarning missing-plural-form: plural form "many" that pl needs is missing`,
      `${pl}:5:38\twelcome\terror bad-message: message cannot be read: unclosed argument`,
    ),
  );
  const github = msgscan('--format', 'github', '--compare', 'l10n/app_en.arb', pl).stdout.split('\n');
  assert.equal(github[0], `::warning file=${pl},line=3,col=15::missing-placeholder "greeting": placeholder "name" of the base message is missing (l10n/app_en.arb:3:22)`);
  assert.equal(github[4], `::error file=${pl},line=5,col=38::bad-message "welcome": message cannot be read: unclosed argument`);
  const json = JSON.parse(msgscan('--json', '--compare', 'l10n/app_en.arb', pl).stdout);
  assert.deepEqual(json[2], {
    file: pl,
    reason: 'missing-plural-form',
    severity: 'warning',
    key: 'files',
    line: 4,
    col: 13,
    name: 'count',
    form: 'few',
    locale: 'pl',
    message: 'plural form "few" that pl needs is missing',
    baseFile: 'l10n/app_en.arb',
  });
  assert.equal(json[4].detail, 'unclosed argument');
});

test('a base message that cannot be read is a finding at the base', () => {
  const r = msgscan('--compare', 'l10n/app_pl.arb', 'l10n/app_en.arb');
  assert.equal(r.stdout.split('\n')[0], 'l10n/app_pl.arb:5:38\twelcome\terror bad-message: message cannot be read: unclosed argument');
  assert.equal(r.status, 1);
});

test('--placeholders takes a syntax, and it and --untranslated need --compare', () => {
  for (const args of [['--placeholders', 'fluent', '--compare', 'a', 'b'], ['--placeholders', 'icu', 'a'], ['--untranslated', 'a']]) {
    assert.equal(msgscan(...args).status, 2, args.join(' '));
  }
});

test('the base among the FILEs, given again or in a directory given, is not compared with itself', () => {
  const { project, msgscan: run } = require('./support/project.js');
  const dir = project({ 'locales/en.json': { a: 'Hello {name}', b: 'Same' }, 'locales/de.json': { a: 'Hallo {name}', b: 'Same' } });
  for (const files of [['locales/'], ['locales/en.json', 'locales/de.json'], ['./locales/en.json', 'locales/de.json']]) {
    const r = run(dir, ['--untranslated', '--compare', 'locales/en.json', ...files]);
    assert.deepEqual([r.status, r.stdout], [0, 'locales/de.json:3:8\tb\twarning untranslated: message "b" is the same as the base\'s\n'], files.join(' '));
  }
});

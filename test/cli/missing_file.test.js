'use strict';
// missing-file: a catalogue that one of two paired locale directories lacks is a finding like
// any other: the rules' severities (config and --rule), the baseline, the totals and every
// format take it, and it is printed in the words it always had.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { project, write, msgscan } = require('./support/project.js');

// de lacks en's help.json; en lacks de's old.json.
const files = {
  'en/app.json': { a: 'A' },
  'en/help.json': { b: 'B' },
  'de/app.json': { a: 'A-de' },
  'de/old.json': { c: 'C' },
};
const TEXT = 'en/help.json:1:1\tfile missing in de\nde/old.json:1:1\tfile missing in en\n';
const github = (kind) => `::${kind} file=en/help.json,line=1,col=1::file is missing in de\n::${kind} file=de/old.json,line=1,col=1::file is missing in en\n`;

test('its severity comes from the rules, in every format; off leaves it out', () => {
  const dir = project({ ...files, 'warn/msgscan.config.json': { rules: { 'missing-file': 'warn' } } });
  const cases = [
    // [arguments, working directory, exit status, standard output, the summary's first line]
    [['--compare', 'en', 'de'], '', 1, TEXT, null],
    [['--compare', 'en', 'de', '--rule', 'missing-file=error'], '', 1, TEXT, '2 errors, 0 warnings'],
    [['--compare', 'en', 'de', '--rule', 'missing-file=warn'], '', 0, TEXT, '0 errors, 2 warnings'],
    [['check', '../en', '../de'], 'warn', 0, TEXT.replace(/(en|de)\//g, '../$1/').replace(/in (en|de)/g, 'in ../$1'), '0 errors, 2 warnings'],
    [['--compare', 'en', 'de', '--rule', 'missing-file=off'], '', 0, '', '0 errors, 0 warnings'],
    [['--format', 'github', '--compare', 'en', 'de'], '', 1, github('error'), null],
    [['--format', 'github', '--compare', 'en', 'de', '--rule', 'missing-file=warn'], '', 0, github('warning'), '0 errors, 2 warnings'],
  ];
  for (const [args, cwd, status, stdout, headline] of cases) {
    const r = msgscan(path.join(dir, cwd), args);
    assert.deepEqual([r.status, r.stdout], [status, stdout], args.join(' '));
    assert.equal(r.stderr.split('\n')[0], headline === null ? '' : `msgscan: ${headline}`, args.join(' '));
  }
  const json = JSON.parse(msgscan(dir, ['--json', '--compare', 'en', 'de', '--rule', 'missing-file=warn']).stdout);
  assert.deepEqual(json, [
    { file: 'en/help.json', line: 1, col: 1, missingIn: 'de', reason: 'missing-file', severity: 'warning', message: 'file missing in de' },
    { file: 'de/old.json', line: 1, col: 1, missingIn: 'en', reason: 'missing-file', severity: 'warning', message: 'file missing in en' },
  ]);
});

test('the baseline accepts a missing catalogue, tells of it once it is there, and fails a new one', () => {
  const dir = project(files);
  const args = ['check', 'en', 'de', '--baseline', 'baseline.json'];
  assert.equal(msgscan(dir, [...args, '--update-baseline']).status, 0);
  // Each is the translation's catalogue that the finding is about: the one that should be there.
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 'baseline.json'), 'utf8')).findings, [
    { file: 'de/help.json', rule: 'missing-file' },
    { file: 'de/old.json', rule: 'missing-file' },
  ]);
  assert.deepEqual(msgscan(dir, args), { status: 0, stdout: '', stderr: 'msgscan: 0 errors, 0 warnings; 2 in the baseline\n' });

  // help.json translated; a new catalogue of the base not yet.
  write(dir, { 'de/help.json': { b: 'B-de' }, 'en/new.json': { n: 'N' } });
  const r = msgscan(dir, args);
  assert.deepEqual([r.status, r.stdout], [1, 'en/new.json:1:1\tfile missing in de\n']);
  assert.match(r.stderr, /^msgscan: fixed since the baseline: de\/help\.json\tmissing-file\nmsgscan: 1 error, 0 warnings; 1 in the baseline; 1 of the baseline fixed\n/);
});

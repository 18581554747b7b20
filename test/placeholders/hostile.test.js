'use strict';
// Hostile values for the placeholder readers: each is read in a child process under a time bound
// some hundreds of times what a linear read takes, and far below what a read that goes over the
// rest of the value for each of its parts takes at this size (minutes), so that a quadratic read
// fails its case and a loaded machine does not.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { runCli } = require('../support/run-cli.js');

const ROOT = path.resolve(__dirname, '..', '..');
const BOUND_MS = 20_000;

// Scans {"k": value} with `syntax` in a child: how many placeholders, the first two (names cut
// to 12 units) and the problems; or a note of the time it ran out.
function scanInChild(valueSource, syntax) {
  const script = `
    const { scanCatalog } = require(${JSON.stringify(ROOT)});
    const value = ${valueSource};
    const result = scanCatalog(JSON.stringify({ k: value }), { placeholders: ${JSON.stringify(syntax)} });
    const found = result[0].placeholders;
    console.log(JSON.stringify({
      placeholders: found.length,
      first: found.slice(0, 2).map((p) => [p.name.slice(0, 12), p.type]),
      problems: result.problems.map((p) => [p.reason, p.detail]),
    }));`;
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: BOUND_MS, killSignal: 'SIGKILL' });
  if (child.signal !== null) return `killed by ${child.signal} after ${BOUND_MS} ms`;
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

test('long ICU skeletons are read in linear time', () => {
  const cases = [
    // A quoted literal after every field: each field's quoting is known without reading on.
    [`'{d, date, ::' + "d'x'".repeat(80000) + '}'`, { placeholders: 1, first: [['d', 'date']], problems: [] }],
    [`'{d, date, ::' + 'd'.repeat(80000) + "'x'" + '}'`, { placeholders: 1, first: [['d', 'date']], problems: [] }],
    [`'{d, date, ::' + "d'x'".repeat(80000) + 'Y}'`, { placeholders: 0, first: [], problems: [['bad-message', "unsupported date field 'Y'"]] }],
    [`'{n, number, ::' + '.00 '.repeat(80000) + '}'`, { placeholders: 1, first: [['n', 'number']], problems: [] }],
  ];
  for (const [value, expected] of cases) assert.deepEqual(scanInChild(value, 'icu'), expected, value);
});

test('msgscan --compare reads a long ICU skeleton in linear time', (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-skeleton-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const value = `{d, date, ::${"d'x'".repeat(80000)}}`;
  fs.writeFileSync(path.join(dir, 'en.json'), JSON.stringify({ a: value }));
  fs.writeFileSync(path.join(dir, 'de.json'), JSON.stringify({ a: value.replace('{d,', '{e,') }));
  const child = runCli(['--compare', 'en.json', 'de.json'], { cwd: dir, timeout: BOUND_MS, killSignal: 'SIGKILL' });
  assert.equal(child.signal, null, `killed after ${BOUND_MS} ms`);
  assert.equal(child.status, 1, child.stderr);
  assert.match(child.stdout, /unknown-placeholder: placeholder "e" is not in the base message/);
});

test('vue values of many linked messages are read in linear time', () => {
  const cases = [
    // `@:(` never closed: text, each without a search for ')' to the end of the value.
    [`'@:('.repeat(160000)`, { placeholders: 0, first: [], problems: [] }],
    [`'@:('.repeat(160000) + ')'`, { placeholders: 1, first: [['@:('.repeat(4), 'linked']], problems: [] }],
    [`'@:a '.repeat(100000)`, { placeholders: 100000, first: [['a', 'linked'], ['a', 'linked']], problems: [] }],
    [`"{'{'} ".repeat(100000)`, { placeholders: 0, first: [], problems: [] }],
  ];
  for (const [value, expected] of cases) assert.deepEqual(scanInChild(value, 'vue'), expected, value);
});

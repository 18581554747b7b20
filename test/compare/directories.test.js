'use strict';
// compareDirectories pairs two locale directories' catalogues by their path below each, as
// --compare of directories does: in the byte order of the paths, a missing side as null, an
// unlistable folder as a failure of its side.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const { compareDirectories } = require('../..');

let dir;
before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-dirs-'));
  const write = (name, text = '{}') => {
    const full = Buffer.from(path.join(dir, name), 'latin1');
    fs.mkdirSync(path.dirname(full.toString('latin1')), { recursive: true });
    fs.writeFileSync(full, text);
  };
  for (const name of ['en/common.json', 'en/admin/users.json', 'en/only-en.json', 'en/app.arb', 'en/node_modules/x.json', 'en/.cache/y.json', 'en/notes.txt']) write(name);
  for (const name of ['de/common.json', 'de/admin/users.json', 'de/only-de.json', 'de/app.arb', 'de/caf\xe9.json']) write(name);
});
after(() => fs.rmSync(dir, { recursive: true, force: true }));

test('catalogues pair by their path below each directory, in byte order, a missing side null', () => {
  const en = path.join(dir, 'en');
  const de = path.join(dir, 'de');
  const { pairs, failures } = compareDirectories(en, de);
  const short = (file) => (file === null ? null : path.relative(dir, Buffer.isBuffer(file) ? file.toString('latin1') : file));
  assert.deepEqual(
    pairs.map(({ name, base, translation }) => [Buffer.isBuffer(name) ? name.toString('latin1') : name, short(base), short(translation)]),
    [
      ['admin/users.json', 'en/admin/users.json', 'de/admin/users.json'],
      ['app.arb', 'en/app.arb', 'de/app.arb'],
      // A name that is not UTF-8 is kept as its bytes, sorted by them (0xe9 after ASCII).
      ['caf\xe9.json', null, 'de/caf\xe9.json'],
      ['common.json', 'en/common.json', 'de/common.json'],
      ['only-de.json', null, 'de/only-de.json'],
      ['only-en.json', 'en/only-en.json', null],
    ].sort((a, b) => Buffer.compare(Buffer.from(a[0], 'latin1'), Buffer.from(b[0], 'latin1'))),
  );
  assert.ok(Buffer.isBuffer(pairs.find((p) => p.base === null && Buffer.isBuffer(p.name)).translation));
  assert.deepEqual(failures, []);
});

test('a directory that cannot be listed is a failure of its side, never thrown', () => {
  const gone = path.join(dir, 'fr');
  const { pairs, failures } = compareDirectories(path.join(dir, 'en'), gone);
  assert.deepEqual(failures.map(({ side, path: where, error }) => [side, where, error.code]), [['translation', gone, 'ENOENT']]);
  assert.ok(pairs.every(({ translation }) => translation === null));
  assert.throws(() => compareDirectories(7, gone), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => compareDirectories(gone), { code: 'ERR_INVALID_ARG_TYPE' });
});

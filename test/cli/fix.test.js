'use strict';
// msgscan fix, run as a child process: what it writes (each file's formatting kept), --check and
// --dry-run (a diff, their exit codes, nothing written), and its all-or-nothing refusals: a
// rename whose NEW a file has, and a file that cannot be written, leave every file as it was.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { BIN, runCli } = require('../support/run-cli.js');

let tmp;
before(() => {
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-fix-'));
  fs.chmodSync(tmp, 0o755);
});
after(() => fs.rmSync(tmp, { recursive: true, force: true }));

const EN = '{\n  "menu": {\n    "open": "Open",\n    "save": "Save",\n    "close": "Close"\n  },\n  "title": "App"\n}\n';
const DE = '{\r\n\t"title": "Anwendung",\r\n\t"menu": {\r\n\t\t"save": "Speichern",\r\n\t\t"old": "Alt"\r\n\t}\r\n}';
const FR = '{"menu": {"open": "Ouvrir", "save": "Enregistrer", "close": "Fermer"}, "title": "Appli"}\n';

// A project of its own for each test: en.json (the base), de.json, fr.json.
function project(name, files = { 'en.json': EN, 'de.json': DE, 'fr.json': FR }) {
  const dir = path.join(tmp, name);
  fs.mkdirSync(dir, { mode: 0o755 });
  for (const [file, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, file), text, { mode: 0o644 });
  return dir;
}

function run(dir, args, options = {}) {
  return runCli(['fix', ...args], { cwd: dir, ...options });
}

// What the command line needs of the package, copied where every user can read it.
function packageCopy() {
  const root = path.resolve(__dirname, '..', '..');
  const copy = path.join(tmp, 'package');
  for (const part of ['bin', 'lib', 'index.js', 'package.json', 'build/Release/msgscan.node', 'prebuilds', 'wasm/msgscan.wasm', 'node_modules/node-gyp-build']) {
    if (fs.existsSync(path.join(root, part))) fs.cpSync(path.join(root, part), path.join(copy, part), { recursive: true });
  }
  for (const dir of [copy, ...fs.readdirSync(copy, { recursive: true }).map((name) => path.join(copy, name))]) {
    fs.chmodSync(dir, fs.statSync(dir).isDirectory() ? 0o755 : 0o644);
  }
  // This node too: it may lie in a private directory (the Node.js versions' run).
  try {
    fs.linkSync(process.execPath, path.join(copy, 'node'));
  } catch {
    fs.copyFileSync(process.execPath, path.join(copy, 'node'));
  }
  fs.chmodSync(path.join(copy, 'node'), 0o755);
  return copy;
}

const contents = (dir) => Object.fromEntries(fs.readdirSync(dir).sort().map((file) => [file, fs.readFileSync(path.join(dir, file), 'utf8')]));

test('--remove-extra removes the extra elements of an array, whose later indices would move', () => {
  const dir = project('array', { 'en.json': '{"l": ["a"], "t": "T"}\n', 'de.json': '{"l": ["A", "B", "C"], "t": "X", "u": "U"}\n' });
  const r = run(dir, ['--base', 'en.json', '--remove-extra', 'de.json']);
  assert.equal(r.status, 0, r.stderr);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(dir, 'de.json'), 'utf8')), { l: ['A'], t: 'X' });
});

test('--check prints the diff and exits 1 when anything would change, 0 when nothing would; --dry-run exits 0', () => {
  const dir = project('check');
  const was = contents(dir);
  const check = run(dir, ['--base', 'en.json', '--add-missing', '--remove-extra', '--check', 'de.json', 'fr.json']);
  assert.equal(check.status, 1, check.stderr);
  assert.equal(
    check.stdout,
    [
      '--- a/de.json',
      '+++ b/de.json',
      '@@ -1,7 +1,8 @@',
      ' {\r',
      ' \t"title": "Anwendung",\r',
      ' \t"menu": {\r',
      '+\t\t"open": "Open",\r',
      ' \t\t"save": "Speichern",\r',
      '-\t\t"old": "Alt"\r',
      '+\t\t"close": "Close"\r',
      ' \t}\r',
      ' }',
      '\\ No newline at end of file',
      '',
    ].join('\n'),
  );
  const dry = run(dir, ['--base', 'en.json', '--add-missing', '--remove-extra', '--dry-run', 'de.json', 'fr.json']);
  assert.deepEqual([dry.status, dry.stdout], [0, check.stdout]);
  assert.deepEqual(contents(dir), was);
  const clean = run(dir, ['--base', 'en.json', '--add-missing', '--check', 'fr.json']);
  assert.deepEqual([clean.status, clean.stdout, clean.stderr], [0, '', '']);
});

test('writes each changed file in its own formatting, a missing key where the base has it, mode kept', () => {
  const dir = project('write');
  fs.chmodSync(path.join(dir, 'de.json'), 0o640);
  const r = run(dir, ['--base', 'en.json', '--add-missing', '--empty', '--rename', 'menu.save', 'menu.store', 'de.json', 'fr.json']);
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.stdout, 'en.json: renamed menu.save to menu.store\nde.json: renamed menu.save to menu.store, 2 missing added\nfr.json: renamed menu.save to menu.store\n');
  assert.deepEqual(contents(dir), {
    'de.json': '{\r\n\t"title": "Anwendung",\r\n\t"menu": {\r\n\t\t"open": "",\r\n\t\t"store": "Speichern",\r\n\t\t"close": "",\r\n\t\t"old": "Alt"\r\n\t}\r\n}',
    'en.json': EN.replace('"save"', '"store"'),
    'fr.json': FR.replace('"save"', '"store"'),
  });
  assert.equal(fs.statSync(path.join(dir, 'de.json')).mode & 0o777, 0o640);
});

test('a rename whose NEW a file holds, or whose OLD none holds, changes no file', () => {
  const dir = project('conflict', { 'en.json': EN, 'de.json': DE.replace('"old"', '"store"'), 'fr.json': FR });
  const was = contents(dir);
  const r = run(dir, ['--base', 'en.json', '--rename', 'menu.save', 'menu.store', 'fr.json', 'de.json']);
  assert.equal(r.status, 2);
  assert.equal(r.stderr, 'msgscan fix: de.json: The catalogue already has "menu.store"; no file was changed\n');
  assert.equal(r.stdout, '');
  assert.deepEqual(contents(dir), was);
  const none = run(dir, ['--base', 'en.json', '--rename', 'menu.gone', 'menu.here', 'fr.json']);
  assert.deepEqual([none.status, none.stderr], [2, 'msgscan fix: no file has "menu.gone"; no file was changed\n']);
});

test('a file that cannot be written stays as it was, with no temporary file left', () => {
  const dir = project('read-only', { 'de.json': DE });
  fs.chmodSync(dir, 0o555);
  // Root writes into any directory: the command then runs as nobody, for whom the mode holds,
  // from a copy of the package that nobody can read (a clone may lie in a private directory).
  const asRoot = process.getuid?.() === 0;
  const copy = asRoot ? packageCopy() : null;
  const bin = asRoot ? path.join(copy, 'bin', 'msgscan.js') : BIN;
  try {
    // The copy loads its own module: a sanitizer build named by MSGSCAN_ADDON_DIR, and the
    // runtime preloaded for it, lie where nobody may read them.
    const privatePaths = { MSGSCAN_ADDON_DIR: undefined, LD_PRELOAD: undefined };
    const r = run(dir, ['--sort', 'de.json'], asRoot ? { node: path.join(copy, 'node'), bin, env: privatePaths, uid: 65534, gid: 65534 } : {});
    assert.equal(r.status, 2, r.stdout);
    assert.match(r.stderr, /^msgscan fix: de\.json: cannot be written \(EACCES\); it is as it was\n$/);
    assert.deepEqual(contents(dir), { 'de.json': DE });
  } finally {
    fs.chmodSync(dir, 0o755);
  }
});

test('usage errors', () => {
  const dir = project('usage');
  for (const [args, message] of [
    [['de.json'], 'no operation given'],
    [['--remove-extra', 'de.json'], '--remove-extra needs --base'],
    [['--sort', '--order', 'base', 'de.json'], '--order base needs --base'],
    [['--rename', 'a'], '--rename needs OLD and NEW'],
    [['--sort', '--check', '--dry-run', 'de.json'], '--check and --dry-run cannot be combined'],
  ]) {
    const r = run(dir, args);
    assert.equal(r.status, 2, args.join(' '));
    assert.ok(r.stderr.startsWith(`msgscan fix: ${message}`), r.stderr);
  }
});

test('a BASE directory pairs with FILE directories by the path below each', () => {
  const dir = path.join(tmp, 'dirs');
  const files = {
    'en/a.json': '{\n  "x": "X",\n  "y": "Y"\n}\n',
    'en/sub/b.json': '{\n  "z": "Z"\n}\n',
    'de/a.json': '{\n  "x": "X [de]"\n}\n',
    'de/sub/b.json': '{}\n',
    'de/only.json': '{\n  "w": "W"\n}\n',
  };
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.writeFileSync(path.join(dir, name), text);
  }
  const r = run(dir, ['--base', 'en', '--add-missing', '--check', 'de']);
  assert.equal(r.status, 1, r.stderr);
  assert.deepEqual(r.stdout.split('\n').filter((line) => /^(\+\+\+|\+ )/.test(line)), [
    '+++ b/de/a.json',
    '+  "x": "X [de]",',
    '+  "y": "Y"',
    '+++ b/de/sub/b.json',
  ]);
  assert.match(r.stdout, /\+\+\+ b\/de\/sub\/b\.json\n@@[^\n]*\n-\{\}\n\+\{"z": "Z"\}\n/);
  assert.deepEqual(run(dir, ['--base', 'en', '--sort', 'en/a.json']).status, 2);
});

'use strict';
// msgscan given hostile files and names, as a child process under a memory and time limit, so
// that a read without end or a crash fails its case: each must end in the findings and the exit
// status that docs/cli.md gives. The read limit is lowered (MSGSCAN_TEST_READ_LIMIT) so that
// no case allocates much.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { forcedWasm, underSanitizer } = require('../support/common.js');
const { BIN, cliEnv, runCli } = require('../support/run-cli.js');
const { textPositions } = require('../support/text-positions.js');

const LIMIT = 1 << 20;
// Room for the worker pool, far below what an endless read reaches in the time given.
const MEMORY_KIB = 1536 * 1024;

let dir;
before(() => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-hostile-'));
  const write = (name, text) => fs.writeFileSync(Buffer.from(path.join(dir, name), 'latin1'), text);
  fs.mkdirSync(path.join(dir, 'names'));
  write('names/caf\xe9.json', '{"a":"b"}');
  write('en.json', '{"a":"A","b":"B"}');
  write('x\x1b[2J.json', '{"a":"A"}');
  write('cut.json', '{"a":"A",');
  fs.mkdirSync(path.join(dir, 'links'));
  write('links/good.json', '{"a":"b"}');
  fs.symlinkSync('nowhere.json', path.join(dir, 'links', 'dangling.json'));
  fs.symlinkSync('loop.json', path.join(dir, 'links', 'loop.json'));
  for (let i = 1; i <= 5; i++) write(`f${i}.json`, `{"k${i}":"v"}`);
});
after(() => fs.rmSync(dir, { recursive: true, force: true }));

// Runs `shell` in the test's directory, with $MSGSCAN standing for the command.
function msgscan(shell, { limits = '', env = {}, dataLimit = true } = {}) {
  // The sanitizer runtime and the WebAssembly engine map more than the limit leaves.
  const memory = underSanitizer || forcedWasm || !dataLimit ? '' : `ulimit -d ${MEMORY_KIB}; `;
  const child = spawnSync('bash', ['-c', `${memory}${limits}${shell}`], {
    cwd: dir,
    encoding: 'latin1', // bytes as they are: a raw escape character must be seen as one
    timeout: 60_000,
    killSignal: 'SIGKILL',
    env: cliEnv({ MSGSCAN: `${process.execPath} ${BIN}`, MSGSCAN_TEST_READ_LIMIT: String(LIMIT), ...env }),
  });
  return { status: child.status, signal: child.signal, stdout: child.stdout, stderr: child.stderr };
}

const tooLarge = (name) => `msgscan: ${name}: File size is greater than ${LIMIT} bytes (ERR_FS_FILE_TOO_LARGE)\n`;

test('hostile files end in their findings and the documented exit status', () => {
  const cases = [
    ['/dev/zero', '$MSGSCAN /dev/zero', { status: 2, stdout: '', stderr: tooLarge('/dev/zero') }],
    ['/dev/urandom', '$MSGSCAN /dev/urandom', { status: 2, stdout: '', stderr: tooLarge('/dev/urandom') }],
    ['an endless pipe', `yes '"x":"y",' | $MSGSCAN /dev/stdin`, { status: 2, stdout: '', stderr: tooLarge('/dev/stdin') }],
    ['an endless pipe, --json', `yes '"x":"y",' | $MSGSCAN --json /dev/stdin`, { status: 2, stdout: '[]\n', stderr: tooLarge('/dev/stdin') }],
    // The name's byte that is not UTF-8 is opened as it is and shown as \xNN.
    ['a name that is not UTF-8, found in a directory', '$MSGSCAN names', { status: 0, stdout: 'names/caf\\xe9.json:1:6\ta\tb\n', stderr: '' }],
    ['a name that is not UTF-8, as an argument', `$MSGSCAN $'names/caf\\xe9.json'`, { status: 0, stdout: 'names/caf\\xe9.json:1:6\ta\tb\n', stderr: '' }],
    [
      'a name that is not UTF-8 in --json',
      '$MSGSCAN --json names',
      { status: 0, stdout: '[\n{"file":"names/caf\\\\xe9.json","key":"a","value":"b","line":1,"col":6}\n]\n', stderr: '' },
    ],
    [
      'a name that is not UTF-8 as the --compare base',
      `$MSGSCAN --compare en.json $'names/caf\\xe9.json'`,
      { status: 1, stdout: 'names/caf\\xe9.json:1:1\tb\terror missing-key: key "b" is missing (en.json:1:14)\n', stderr: '' },
    ],
    // Escaped in the file property, where the translation is the finding's file.
    [
      'a control character in a name under --format github',
      `$MSGSCAN --format github --compare en.json $'x\\e[2J.json'`,
      { status: 1, stdout: '::error file=x\\u001b[2J.json,line=1,col=1::missing-key "b": key "b" is missing (en.json:1:14)\n', stderr: '' },
    ],
    [
      'a control character in an unreadable name under --format github',
      `$MSGSCAN --format github $'gone\\e[2J.json'`,
      { status: 2, stdout: '::error file=gone\\u001b[2J.json,line=1,col=1::no such file or directory (ENOENT)\n', stderr: '' },
    ],
    [
      'a control character in a name in the text format',
      `$MSGSCAN $'x\\e[2J.json' $'gone\\e.json'`,
      { status: 2, stdout: 'x\\u001b[2J.json:1:6\ta\tA\n', stderr: 'msgscan: gone\\u001b.json: no such file or directory (ENOENT)\n' },
    ],
    // Every other file is still read: its departure and read errors told.
    [
      'an unreadable --compare base with other files',
      '$MSGSCAN --compare nope.json en.json cut.json gone.json',
      {
        status: 2,
        stdout: '',
        stderr: [
          'msgscan: nope.json: no such file or directory (ENOENT)',
          'msgscan: cut.json:1:10: file ends before the closing `}`',
          'msgscan: gone.json: no such file or directory (ENOENT)',
          '',
        ].join('\n'),
      },
    ],
    [
      'an unreadable --compare base that is among the files, told once',
      '$MSGSCAN --format github --compare nope.json nope.json en.json',
      { status: 2, stdout: '::error file=nope.json,line=1,col=1::no such file or directory (ENOENT)\n', stderr: '' },
    ],
    [
      'dangling and looping links in a directory',
      '$MSGSCAN links',
      {
        status: 2,
        stdout: 'links/good.json:1:6\ta\tb\n',
        stderr: [
          'msgscan: links/dangling.json: no such file or directory (ENOENT)',
          'msgscan: links/loop.json: too many symbolic links encountered (ELOOP)',
          '',
        ].join('\n'),
      },
    ],
  ];
  for (const [name, shell, expected] of cases) {
    assert.deepEqual(msgscan(shell), { signal: null, ...expected }, name);
  }
});

// The worker pool needs descriptors of its own; the files must still be read without it. The
// limit leaves three descriptors above those this Node.js holds once the command is loaded
// (Node.js 22 holds three more than 20): too few for one worker, enough for the main thread.
test('under a tight descriptor limit every file is still read', () => {
  const files = [1, 2, 3, 4, 5].map((i) => `f${i}.json`);
  const main = path.resolve(__dirname, '..', '..', 'lib', 'cli', 'main.js');
  const probe = `require(${JSON.stringify(main)}); process.stdout.write(String(require('node:fs').openSync('/dev/null')))`;
  const loaded = spawnSync(process.execPath, ['-e', probe], { encoding: 'utf8' });
  const firstFree = Number(loaded.stdout);
  assert.ok(firstFree > 2, loaded.stderr);
  // (The pool would start for megabytes only: it is made to start for these five small files.)
  const r = msgscan(`$MSGSCAN ${files.join(' ')}`, { limits: `ulimit -n ${firstFree + 3}; `, env: { MSGSCAN_TEST_POOL_BYTES: '0' } });
  assert.deepEqual(r, {
    status: 0,
    signal: null,
    stdout: files.map((file, i) => `${file}:1:7\tk${i + 1}\tv\n`).join(''),
    stderr: '',
  });
});

// A problem on every line: the words of each must not be found by reading the file from its start
// again (160,000 lines took minutes so; linear, a second). The bound leaves a loaded machine room.
test('a value that is not a string on each of 160,000 lines is told in linear time, in every format', () => {
  const lines = 160_000;
  const file = path.join(dir, 'numbers.json');
  fs.writeFileSync(file, `{\n${Array.from({ length: lines }, (_, i) => `"k${i}": ${i},\n`).join('')}"z":"z"}\n`);
  for (const format of [[], ['--json'], ['--format', 'github']]) {
    const r = runCli([...format, file], { timeout: 20_000, killSignal: 'SIGKILL' });
    assert.deepEqual([r.signal, r.status], [null, 2], format.join(' '));
    const told = format.length === 0 ? r.stderr : r.stdout;
    assert.equal(told.split('\n').filter((line) => line.includes('k159999')).length, 1, format.join(' '));
  }
});

// Characters that reorder or hide text (bidi controls, zero-width characters, the line and
// paragraph separators) are shown as \uXXXX like other controls, so a key cannot pass for another
// in a review; a text line never starts as a GitHub Actions command (a name is then shown as ./NAME).
test('invisible characters are escaped, and no text line reads as a workflow command', () => {
  const hidden = ['\u202a', '\u202e', '\u2066', '\u2069', '\u2028', '\u2029', '\u200b', '\u200f', '\ufeff', '\u2060'];
  const shown = (text) => text.replace(/[\u200b-\u200f\u2028-\u202e\u2060\u2066-\u2069\ufeff]/g, (c) => `\\u${c.charCodeAt(0).toString(16)}`);
  const key = `admin${hidden.join('')}`;
  const names = ['::warning file=a::x.json', ' ::error::y.json', '##[error]z.json'];
  const catalogue = JSON.stringify({ [key]: `v${hidden.join('')}`, n: 1 });
  for (const name of names) fs.writeFileSync(path.join(dir, name), catalogue);
  const text = msgscan(`$MSGSCAN ${names.map((n) => `'${n}'`).join(' ')}`);
  const { line, col } = textPositions(catalogue).place(catalogue.indexOf(':') + 1);
  const expected = names.map((name) => `./${name}:${line}:${col}\t${shown(key)}\tv${shown(hidden.join(''))}\n`);
  assert.deepEqual([text.status, text.stdout], [2, expected.join('')]);
  assert.ok(!/[\u200b-\u200f\u2028-\u202e\u2060\u2066-\u2069\ufeff]/.test(Buffer.from(text.stdout + text.stderr, 'latin1').toString()), 'raw in text output');
  // A key as shown is the key: --key takes it back.
  assert.equal(msgscan(`$MSGSCAN --key '${shown(key)}' '${names[0]}'`).stdout, expected[0]);
  fs.writeFileSync(path.join(dir, 'empty.json'), '{}');
  const github = Buffer.from(msgscan(`$MSGSCAN --format github --compare '${names[0]}' empty.json`).stdout, 'latin1').toString();
  assert.ok(!/[\u200b-\u200f\u2028-\u202e\u2060\u2066-\u2069\ufeff]/.test(github), github);
  assert.match(github, /admin\\u202a\\u202e/);
  for (const line of `${text.stdout}${text.stderr}`.split('\n')) assert.ok(!/^\s*(::|##\[)/.test(line), line);
});

// A catalogue nested deeper than a path may go, and a worker whose heap a file exhausts: neither
// may cost the run the output of any other file.
test('a file nested too deep is read to its bound; a worker that runs out of memory costs its file only', () => {
  const deep = `${'{"a":'.repeat(25000)}{${Array.from({ length: 25000 }, (_, i) => `"x${i}":""`).join()}}${'}'.repeat(25000)}`;
  fs.writeFileSync(path.join(dir, 'deep.json'), deep);
  const alone = msgscan('$MSGSCAN deep.json');
  assert.deepEqual(alone, { status: 2, signal: null, stdout: '', stderr: 'msgscan: deep.json:1:321: nested more than 64 levels deep: not read\n' });
  // 1.5 million messages take the worker past a 64 MB heap; the main thread holds little.
  fs.writeFileSync(path.join(dir, 'big.json'), `{${Array.from({ length: 1_500_000 }, (_, i) => `"k${i}":"v"`).join()}}`);
  // The heap bound is V8's own; a data limit besides it keeps newer Node.js from reserving a
  // worker's code range at all, a fatal error before any scan.
  const pooled = msgscan('$MSGSCAN f1.json big.json f2.json', {
    env: { MSGSCAN_TEST_POOL_BYTES: '0', NODE_OPTIONS: '--max-old-space-size=64', MSGSCAN_TEST_READ_LIMIT: String(1 << 26) },
    dataLimit: false,
  });
  assert.equal(pooled.status, 2, pooled.stderr);
  assert.equal(pooled.stdout, 'f1.json:1:7\tk1\tv\nf2.json:1:7\tk2\tv\n');
  assert.match(pooled.stderr, /^msgscan: big\.json: the scan stopped: .*\(ERR_WORKER_OUT_OF_MEMORY\)\n$/);
  fs.rmSync(path.join(dir, 'big.json'));
});

'use strict';
// The command line as whole processes: `node bin/msgscan.js FILE...` against bench/plain-print.js
// (JSON.parse of each file, its keys and values printed) on 1, 5, 13 and 500 files, with the
// output on a pipe and on a terminal (script(1) gives both a pseudo-terminal). The two run
// alternately, one process each per round; the ratio reported is the median over rounds of the
// script's time over msgscan's (above 1: msgscan is faster). Then what the worker pool costs and
// gains: msgscan made to use it, and made not to, on generated sets of growing size. An empty
// Node.js process runs in the same rounds: no command can be faster than it, so plain / empty is
// the most that any ratio can reach.
//
//   node bench/cli.js [--rounds N] [--quick] [--json FILE] [--no-pool | --pool-only]
//   MSGSCAN_CORPUS_DIR=DIR node bench/cli.js …   the real catalogues from DIR

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { generate } = require('../test/support/generate.js');
const { medianMs, roundRatio } = require('./statistics.js');

const repoRoot = path.resolve(__dirname, '..');
const BIN = path.join(repoRoot, 'bin', 'msgscan.js');
const PLAIN = path.join(__dirname, 'plain-print.js');
const EMPTY = path.join(__dirname, 'empty.js');
// Beside the repository in a clone; MSGSCAN_CORPUS_DIR names it from elsewhere (a git worktree).
const corpusDir = process.env.MSGSCAN_CORPUS_DIR ?? path.resolve(repoRoot, '..', 'shared', 'corpus');
const workDir = path.join(repoRoot, 'build', 'bench-cli');

// 500 catalogues of 200 messages (about 18 kB each), as a project with many locales and
// namespaces has; each its own seed, so no two are alike.
const GENERATED_FILES = 500;
const GENERATED_ENTRIES = 200;
// The pool's sets: the first N of the 500, and the first N of 40 catalogues of 5,000 messages
// (about 450 kB each), for the sizes where the pool may pay.
const POOL_SETS = [
  { kind: 'small', counts: [10, 100, 250, 500] },
  { kind: 'large', counts: [10, 20, 40] },
];
const LARGE_FILES = 40;
const LARGE_ENTRIES = 5000;
const FOREVER = String(Number.MAX_SAFE_INTEGER);

function generatedFiles(prefix, count, entries) {
  fs.mkdirSync(workDir, { recursive: true });
  const files = [];
  for (let i = 0; i < count; i++) {
    const file = path.join(workDir, `${prefix}-${String(i).padStart(3, '0')}.json`);
    if (!fs.existsSync(file)) fs.writeFileSync(file, generate({ entries, seed: 1000 + i }));
    files.push(file);
  }
  return files;
}

function corpusFiles() {
  if (!fs.existsSync(corpusDir)) return null;
  return fs
    .readdirSync(corpusDir)
    .sort()
    .filter((project) => fs.statSync(path.join(corpusDir, project)).isDirectory())
    .flatMap((project) =>
      fs
        .readdirSync(path.join(corpusDir, project))
        .filter((f) => f.endsWith('.json'))
        .sort()
        .map((f) => path.join(corpusDir, project, f)),
    );
}

function inputSets(notes) {
  const sets = [];
  const corpus = corpusFiles();
  if (corpus === null) notes.push(`corpus sets skipped: ${corpusDir} not found`);
  else {
    sets.push({ name: '1 file (jellyfin-web/en-us)', files: corpus.filter((f) => f.endsWith(path.join('jellyfin-web', 'en-us.json'))) });
    sets.push({ name: '5 files (jellyfin-web)', files: corpus.filter((f) => f.includes(`${path.sep}jellyfin-web${path.sep}`)) });
    sets.push({ name: '13 files (the corpus)', files: corpus });
  }
  sets.push({ name: `${GENERATED_FILES} files (generated)`, files: generatedFiles('gen', GENERATED_FILES, GENERATED_ENTRIES) });
  for (const set of sets) set.bytes = set.files.reduce((sum, f) => sum + fs.statSync(f).size, 0);
  return sets;
}

const quote = (arg) => `'${arg.replaceAll("'", "'\\''")}'`;

// One process, its wall time in ms. On a terminal the command runs under script(1), whose copy
// of the output goes nowhere; on a pipe its output is read whole, as a consumer would.
function timeProcess(script, files, { terminal, env }) {
  const start = performance.now();
  const child = terminal
    ? spawnSync('script', ['-qec', [process.execPath, script, ...files].map(quote).join(' '), '/dev/null'], { stdio: ['ignore', 'ignore', 'pipe'], env })
    : spawnSync(process.execPath, [script, ...files], { stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 30, env });
  const ms = performance.now() - start;
  if (child.error) throw child.error;
  // msgscan says 2 for the corpus files with problems (uptime-kuma's); only a crash is a failure.
  if (child.status === null || child.status > 2) throw new Error(`${path.basename(script)} failed (${child.status ?? child.signal}): ${child.stderr}`);
  return { ms, stdout: child.stdout };
}

// Both print one line per message; a contender that printed much less would not be comparable.
// What each writes, in bytes: on a terminal msgscan's lines are coloured (FORCE_COLOR shows how
// many bytes that makes).
function checkOutputs(set, env) {
  const output = (script, extra = {}) => timeProcess(script, set.files, { terminal: false, env: { ...env, ...extra } }).stdout;
  const ours = output(BIN);
  const theirs = output(PLAIN);
  const count = (bytes) => bytes.toString('utf8').split('\n').length - 1;
  if (count(ours) < count(theirs) * 0.5) throw new Error(`${set.name}: msgscan printed ${count(ours)} lines, the plain script ${count(theirs)}`);
  return { msgscanLines: count(ours), plainLines: count(theirs), msgscanBytes: ours.length, msgscanColourBytes: output(BIN, { FORCE_COLOR: '1' }).length, plainBytes: theirs.length };
}

// Interleaved rounds of the contenders; samples as statistics.js takes them.
function rounds(contenders, count) {
  const samples = [];
  for (const { run } of contenders) run(); // warm the file cache and the disk
  for (let round = 0; round < count; round++) {
    for (const { name, run } of contenders) samples.push({ round, contender: name, perCallMs: run() });
  }
  return samples;
}

function compareWithPlain(sets, count, env) {
  const rows = [];
  console.log(`msgscan against the plain JSON.parse script, whole processes (median of ${count} interleaved rounds)`);
  console.log('input                              bytes  output     msgscan       plain   empty node  plain / msgscan  plain / empty');
  const written = [];
  for (const set of sets) {
    const lines = checkOutputs(set, env);
    written.push(`${set.name}: msgscan ${lines.msgscanBytes} bytes (${lines.msgscanColourBytes} coloured), plain ${lines.plainBytes}`);
    for (const terminal of [false, true]) {
      const samples = rounds(
        [
          { name: 'msgscan', run: () => timeProcess(BIN, set.files, { terminal, env }).ms },
          { name: 'plain', run: () => timeProcess(PLAIN, set.files, { terminal, env }).ms },
          { name: 'empty', run: () => timeProcess(EMPTY, [], { terminal, env }).ms },
        ],
        count,
      );
      const row = { input: set.name, files: set.files.length, bytes: set.bytes, output: terminal ? 'terminal' : 'pipe', ...lines };
      row.msgscanMs = medianMs(samples, 'msgscan');
      row.plainMs = medianMs(samples, 'plain');
      row.emptyMs = medianMs(samples, 'empty');
      row.plainOverMsgscan = roundRatio(samples, 'plain', 'msgscan');
      row.plainOverEmpty = roundRatio(samples, 'plain', 'empty');
      rows.push({ ...row, samples });
      console.log(
        `${set.name.padEnd(28)} ${String(set.bytes).padStart(11)}  ${row.output.padEnd(8)} ${row.msgscanMs.toFixed(0).padStart(8)} ms ${row.plainMs.toFixed(0).padStart(8)} ms ${row.emptyMs.toFixed(0).padStart(9)} ms  ${row.plainOverMsgscan.toFixed(2).padStart(15)}  ${row.plainOverEmpty.toFixed(2).padStart(13)}`,
      );
    }
  }
  console.log(`output written\n  ${written.join('\n  ')}`);
  return rows;
}

// The pool forced on and off (MSGSCAN_TEST_POOL_BYTES) over sets of growing size: where it starts
// to pay is where the default threshold belongs.
function poolCrossover(count, env) {
  const rows = [];
  const onPool = { ...env, MSGSCAN_TEST_POOL_BYTES: '0' };
  const offPool = { ...env, MSGSCAN_TEST_POOL_BYTES: FOREVER };
  console.log(`\nthe worker pool: msgscan on it and without it, output on a pipe (median of ${count} interleaved rounds)`);
  console.log('files             bytes   without pool     on pool  pool / without');
  const files = { small: generatedFiles('gen', GENERATED_FILES, GENERATED_ENTRIES), large: generatedFiles('large', LARGE_FILES, LARGE_ENTRIES) };
  for (const { kind, n } of POOL_SETS.flatMap(({ kind, counts }) => counts.map((n) => ({ kind, n })))) {
    const set = files[kind].slice(0, n);
    const bytes = set.reduce((sum, f) => sum + fs.statSync(f).size, 0);
    const samples = rounds(
      [
        { name: 'here', run: () => timeProcess(BIN, set, { terminal: false, env: offPool }).ms },
        { name: 'pool', run: () => timeProcess(BIN, set, { terminal: false, env: onPool }).ms },
      ],
      count,
    );
    const row = { files: n, kind, bytes, hereMs: medianMs(samples, 'here'), poolMs: medianMs(samples, 'pool'), poolOverHere: roundRatio(samples, 'pool', 'here') };
    rows.push({ ...row, samples });
    console.log(`${`${n} ${kind}`.padEnd(9)} ${String(bytes).padStart(12)} ${row.hereMs.toFixed(0).padStart(11)} ms ${row.poolMs.toFixed(0).padStart(8)} ms  ${row.poolOverHere.toFixed(2).padStart(8)}`);
  }
  return rows;
}

function main() {
  const { values } = parseArgs({
    options: { rounds: { type: 'string' }, quick: { type: 'boolean' }, json: { type: 'string' }, 'no-pool': { type: 'boolean' }, 'pool-only': { type: 'boolean' } },
  });
  const count = values.quick ? 2 : Number(values.rounds ?? 10);
  if (!Number.isInteger(count) || count < 1) throw new Error('--rounds needs a positive whole number');
  // Colour and CI settings of the caller would change what msgscan writes on the terminal.
  const { FORCE_COLOR, NO_COLOR, NODE_DISABLE_COLORS, MSGSCAN_TEST_POOL_BYTES, ...env } = process.env;
  const noTerminal = spawnSync('script', ['--version']).error;
  if (noTerminal) throw new Error('script(1) is needed for the terminal runs (bsdutils / util-linux)');
  const notes = [];
  const sets = inputSets(notes);
  for (const note of notes) console.log(`note: ${note}`);
  const result = { node: process.version, rounds: count };
  if (!values['pool-only']) result.plain = compareWithPlain(sets, count, env);
  if (!values['no-pool']) result.pool = poolCrossover(Math.min(count, 7), env);
  if (values.json) fs.writeFileSync(values.json, JSON.stringify(result, null, 2));
}

main();

#!/usr/bin/env node
'use strict';
// Large input: a generated catalogue of about 200 MB (test/support/generate.js, made once into
// build/large/) through parseJsonFile, then through readFileSync + parseJson, and beside them
// readFileSync + JSON.parse + Object.entries. Each runs in a process of its own, so that its
// peak resident set (VmHWM, as the benchmark reads it) is its own; a further process checks
// every entry against JSON.parse.
//
//   node drills/large-input.js [--bytes N]

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { parseArgs } = require('node:util');
const { peakRss } = require('../test/support/memory.js');

const root = path.resolve(__dirname, '..');

// The measured step, run in a child: prints one JSON line.
const steps = {
  parseJsonFile(file) {
    const { parseJsonFile } = require(root);
    return timed(() => parseJsonFile(file), (messages) => summary(messages.length, messages[0], messages.at(-1)));
  },
  parseJson(file) {
    const { parseJson } = require(root);
    return timed(() => parseJson(fs.readFileSync(file, 'utf8')), (messages) => summary(messages.length, messages[0], messages.at(-1)));
  },
  'JSON.parse'(file) {
    return timed(
      () => Object.entries(JSON.parse(fs.readFileSync(file, 'utf8'))),
      (entries) => summary(entries.length, { key: entries[0][0], value: entries[0][1] }, { key: entries.at(-1)[0], value: entries.at(-1)[1] }),
    );
  },
  // Every entry: our key and value against JSON.parse's (the generated keys hold no escapes).
  check(file) {
    const { parseJsonFile } = require(root);
    const messages = parseJsonFile(file);
    const entries = Object.entries(JSON.parse(fs.readFileSync(file, 'utf8')));
    if (messages.length !== entries.length) return { ok: false, why: `${messages.length} entries, JSON.parse ${entries.length}` };
    for (let i = 0; i < entries.length; i++) {
      if (messages[i].key !== entries[i][0] || messages[i].value !== entries[i][1]) {
        return { ok: false, why: `entry ${i}: ${messages[i].key}=${messages[i].value}, JSON.parse ${entries[i]}` };
      }
    }
    return { ok: true, entries: entries.length };
  },
};

function timed(run, describe) {
  const started = process.hrtime.bigint();
  const result = run();
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  return { seconds, peakRssMiB: peakRss() / 2 ** 20, ...describe(result) };
}

function summary(count, first, last) {
  return { count, first: `${first.key}=${first.value}`, last: `${last.key}=${last.value}` };
}

if (process.argv[2] === '--step') {
  process.stdout.write(JSON.stringify(steps[process.argv[3]](process.argv[4])));
  return;
}

const { values: options } = parseArgs({ options: { bytes: { type: 'string', default: '200000000' } } });
const file = path.join(root, 'build', 'large', `catalogue-${options.bytes}.json`);
if (!fs.existsSync(file)) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  execFileSync(process.execPath, [path.join(root, 'test', 'support', 'generate.js'), '--bytes', options.bytes, '--out', `${file}.part`]);
  fs.renameSync(`${file}.part`, file);
}
const size = fs.statSync(file).size;
const run = (step) => JSON.parse(execFileSync(process.execPath, [__filename, '--step', step, file], { encoding: 'utf8', maxBuffer: 1 << 20 }));

const results = ['parseJsonFile', 'parseJson', 'JSON.parse'].map((step) => ({ step, ...run(step) }));
const reference = results[2];
console.log(`large: ${(size / 1e6).toFixed(1)} MB, ${reference.count} entries; each in its own process`);
console.log('step                          seconds   MB/s   peak RSS MiB   ÷ JSON.parse (time, RSS)');
const names = {
  parseJsonFile: 'parseJsonFile',
  parseJson: 'readFileSync + parseJson',
  'JSON.parse': 'readFileSync + JSON.parse',
};
for (const r of results) {
  console.log(`${names[r.step].padEnd(28)} ${r.seconds.toFixed(2).padStart(8)} ${(size / 1e6 / r.seconds).toFixed(0).padStart(6)} ` +
    `${r.peakRssMiB.toFixed(0).padStart(14)}   ${(r.seconds / reference.seconds).toFixed(2)}, ${(r.peakRssMiB / reference.peakRssMiB).toFixed(2)}`);
}
const failures = results
  .filter((r) => r.count !== reference.count || r.first !== reference.first || r.last !== reference.last)
  .map((r) => `${r.step}: ${r.count} entries, first ${r.first}, last ${r.last}`);
const check = run('check');
if (!check.ok) failures.push(`entry check: ${check.why}`);
else console.log(`large: all ${check.entries} keys and values equal JSON.parse's`);
if (failures.length > 0) {
  console.error(`large: FAILED: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('large: passed');

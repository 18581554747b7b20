'use strict';
// scanCatalog of two builds of the package against JSON.parse + a careful walk, in one process,
// contenders interleaved round by round (bench/timing.js): generated nested catalogues of 100,
// 2,000, 10,000 and 200,000 messages, every field of every message read and the last character of
// each key and value too, as a print or a Map lookup does (which makes a deferred concatenation
// pay for its flattening). Then what the first read of a result costs against a second, and the
// peak memory of one call at 200,000 messages, each in a process of its own.
//
//   node bench/catalog-builds.js --base DIR [--rounds N] [--sample-ms N] [--sizes 100,2000]
//
// DIR holds a built copy of the package as it was; the other build is this checkout.
// MSGSCAN_FORCE_WASM=1 compares the WebAssembly builds.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { generateCatalogue } = require('../test/support/catalogues.js');
const { walkCatalogue, carefulRead } = require('./catalog-contenders');
const { timeInput } = require('./timing');
const { medianMs, roundRatio } = require('./statistics');

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at < 0 ? fallback : process.argv[at + 1];
}

const here = path.resolve(__dirname, '..');
const textOf = (messages, k) => generateCatalogue({ layout: 'nested', messages, depth: 2 + (k % 4), seed: 11 + k });

// A child: the peak RSS of one call of WHAT (before, after, walk) over FILE, its result alive.
if (process.argv[2] === '--child') {
  const [, , , what, base, file] = process.argv;
  const text = fs.readFileSync(file, 'utf8');
  const run =
    what === 'walk' ? walkCatalogue : require(path.resolve(what === 'before' ? base : here, 'index.js')).scanCatalog;
  const result = run(text);
  const status = fs.readFileSync('/proc/self/status', 'utf8');
  const peak = Number(/VmHWM:\s+(\d+) kB/.exec(status)[1]) * 1024;
  process.stdout.write(JSON.stringify({ what, peak, read: carefulRead(result) }));
  process.exit(0);
}

const base = option('base');
if (base === undefined) {
  console.error('usage: node bench/catalog-builds.js --base DIR [--rounds N] [--sample-ms N] [--sizes A,B]');
  process.exit(1);
}
const options = { rounds: Number(option('rounds', '7')), sampleMs: Number(option('sample-ms', '100')), warmupMs: 300 };
const sizes = option('sizes', '100,2000,10000,200000').split(',').map(Number);
const builds = { before: require(path.resolve(base, 'index.js')), after: require(path.join(here, 'index.js')) };

// What a first read of a fresh result costs, and a second of the same: medians of ms.
function firstAndSecondRead(scanCatalog, text, rounds) {
  const first = [];
  const second = [];
  for (let r = 0; r < rounds; r++) {
    const result = scanCatalog(text);
    let start = performance.now();
    carefulRead(result);
    first.push(performance.now() - start);
    start = performance.now();
    carefulRead(result);
    second.push(performance.now() - start);
  }
  const median = (list) => list.sort((a, b) => a - b)[list.length >> 1];
  return [median(first), median(second)];
}

async function main() {
  const wasm = process.env.MSGSCAN_FORCE_WASM === '1';
  console.log(`${process.version}, ${wasm ? 'WebAssembly' : 'native'}, ${options.rounds} rounds of ${options.sampleMs} ms samples`);
  console.log('messages  depth  before ms  after ms  after/before  walk/before  walk/after');
  for (const [k, messages] of sizes.entries()) {
    const text = textOf(messages, k);
    const contenders = [
      { name: 'before', run: (i) => carefulRead(builds.before.scanCatalog(i.text)) },
      { name: 'after', run: (i) => carefulRead(builds.after.scanCatalog(i.text)) },
      { name: 'walk', run: (i) => carefulRead(walkCatalogue(i.text)) },
    ];
    const samples = await timeInput({ text }, contenders, options);
    console.log(
      `${String(messages).padStart(8)}  ${String(2 + (k % 4)).padStart(5)}  ${medianMs(samples, 'before').toFixed(3).padStart(9)}` +
        `  ${medianMs(samples, 'after').toFixed(3).padStart(8)}  ${roundRatio(samples, 'after', 'before').toFixed(3).padStart(12)}` +
        `  ${roundRatio(samples, 'walk', 'before').toFixed(2).padStart(11)}  ${roundRatio(samples, 'walk', 'after').toFixed(2).padStart(10)}`,
    );
  }
  const at = sizes.includes(10000) ? sizes.indexOf(10000) : 0;
  const readText = textOf(sizes[at], at);
  console.log(`\nFirst read of a result against a second, ${sizes[at]} messages (ms, median of 15)`);
  for (const name of ['before', 'after']) {
    const [first, second] = firstAndSecondRead(builds[name].scanCatalog, readText, 15);
    console.log(`  ${name.padEnd(7)} first ${first.toFixed(3)}  second ${second.toFixed(3)}`);
  }
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-catalog-builds-'));
  try {
    const k = sizes.includes(200000) ? sizes.indexOf(200000) : sizes.length - 1;
    const file = path.join(dir, 'nested.json');
    fs.writeFileSync(file, textOf(sizes[k], k));
    console.log(`\nPeak RSS of one call, ${sizes[k]} messages (MiB, median of 3 processes)`);
    for (const what of ['before', 'after', 'walk']) {
      const peaks = [0, 1, 2].map(() => {
        const child = spawnSync(process.execPath, [__filename, '--child', what, path.resolve(base), file], { encoding: 'utf8' });
        if (child.status !== 0) throw new Error(`${what}: ${child.stderr}`);
        return JSON.parse(child.stdout).peak;
      });
      console.log(`  ${what.padEnd(7)} ${(peaks.sort((a, b) => a - b)[1] / 2 ** 20).toFixed(1)}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main();

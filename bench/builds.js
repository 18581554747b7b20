'use strict';
// Two builds of the package side by side in one process: each call of each scan on each input,
// interleaved build by build and round by round, with its time and the minor page faults it
// took. What a change to the binding gains is the ratio of the two medians, taken within a round.
//
//   node bench/builds.js --base DIR [--rounds N] [--inputs gen/100,nest/2k] [--scans scanJson,...]
//
// The nest/ inputs (nested catalogues) are for scanCatalog only.
//
// DIR holds a copy of the package as it was (index.js, lib/, build/Release/msgscan.node, wasm/);
// the other build is this checkout. MSGSCAN_FORCE_WASM=1 compares the WebAssembly builds.

const path = require('node:path');
const { listInputs, nestedInputs, loadInput } = require('./inputs');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at < 0 ? fallback : process.argv[at + 1];
}

const base = option('base');
if (base === undefined) {
  console.error('usage: node bench/builds.js --base DIR [--rounds N] [--inputs A,B] [--scans A,B]');
  process.exit(1);
}
const rounds = Number(option('rounds', '7'));
const names = option('inputs', 'gen/100,gen/2k,gen/10k,gen/200k').split(',');
const scans = option('scans', 'scanJson,scanJsonFile,scanCatalog').split(',');
const builds = [
  ['before', require(path.resolve(base, 'index.js'))],
  ['after', require(path.resolve(__dirname, '..', 'index.js'))],
];

// Every field read, as a caller would.
function consume(entries) {
  let sum = 0;
  for (const entry of entries) sum += entry.key.length + entry.value.length + entry.line + entry.col;
  return sum;
}

const calls = {
  scanJson: (m, input) => m.scanJson(input.text),
  scanJsonFile: (m, input) => m.scanJsonFile(input.path),
  scanCatalog: (m, input) => m.scanCatalog(input.text),
};

// At least `ms` of calls: [ms per call, minor faults per call].
function sample(call, ms) {
  let n = 0;
  const faults = process.resourceUsage().minorPageFault;
  const start = process.hrtime.bigint();
  let elapsed = 0;
  do {
    consume(call());
    n++;
    elapsed = Number(process.hrtime.bigint() - start) / 1e6;
  } while (elapsed < ms);
  return [elapsed / n, (process.resourceUsage().minorPageFault - faults) / n];
}

const notes = [];
const all = [...listInputs(notes), ...nestedInputs()];
console.log(`${process.version}, ${process.env.MSGSCAN_FORCE_WASM === '1' ? 'WebAssembly' : 'native'}, ${rounds} rounds`);
console.log('input      scan          before ms  after ms  after/before  faults before  after');
for (const name of names) {
  const input = loadInput(all.find((i) => i.name === name));
  for (const scan of scans) {
    const times = builds.map(() => []);
    const faults = builds.map(() => []);
    const ratios = [];
    builds.forEach(([, m]) => sample(() => calls[scan](m, input), 200));
    for (let r = 0; r < rounds; r++) {
      const round = builds.map(([, m], b) => {
        const [ms, f] = sample(() => calls[scan](m, input), 150);
        times[b].push(ms);
        faults[b].push(f);
        return ms;
      });
      ratios.push(round[1] / round[0]);
    }
    const [t0, t1] = times.map(median);
    const [f0, f1] = faults.map(median);
    console.log(
      `${name.padEnd(10)} ${scan.padEnd(13)} ${t0.toFixed(3).padStart(9)} ${t1.toFixed(3).padStart(9)} ${median(ratios).toFixed(3).padStart(13)} ${f0.toFixed(0).padStart(14)} ${f1.toFixed(0).padStart(6)}`,
    );
  }
}

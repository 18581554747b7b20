'use strict';
// findKeyUsages against oxc-parser (parse and a walk of its tree for the same calls, as
// test/usage/oxc_reference.js does it) on a generated code base: FILES source files of the
// hostile kind test/usage/generate.js makes, each its own seed, read from memory. Both run
// alternately, one pass over every file each per round; reported are bytes per second (the
// median round), the ratio of oxc's time over findKeyUsages' (above 1: findKeyUsages is faster)
// and the calls each found, which must be the same. The WebAssembly build runs in the same rounds,
// and oxc's parse without the walk, which finds nothing.
//
//   node bench/usage.js [--files N] [--rounds N]

const { parseArgs } = require('node:util');
const { makeFindKeyUsages } = require('../lib/usage');
const { generateSource } = require('../test/usage/generate');
const { loadReference } = require('../test/usage/oxc_reference');
const i18next = require('../lib/usage/presets/i18next');

const { values } = parseArgs({ options: { files: { type: 'string', default: '3000' }, rounds: { type: 'string', default: '7' } } });
const files = Number(values.files);
const rounds = Number(values.rounds);

const sources = Array.from({ length: files }, (_, i) => generateSource(i + 1, 60));
const bytes = sources.reduce((sum, s) => sum + Buffer.byteLength(s), 0);

const findNative = makeFindKeyUsages(require('../lib/native'));
const findWasm = makeFindKeyUsages(require('../lib/wasm'));
// oxc's parse alone, its tree handed to JavaScript but not walked, is the floor of any use of it.
async function main() {
  const referenceUsages = await loadReference();
  if (referenceUsages === null) throw new Error('bench/usage.js: oxc-parser does not load on this Node.js (it needs ^20.19 || >=22.12)');
  const { parseSync } = await import('oxc-parser');
  const contenders = {
    'findKeyUsages (native)': (source) => findNative(source).length,
    'findKeyUsages (wasm)': (source) => findWasm(source).length,
    'oxc-parser parse + walk': (source) => referenceUsages(source, i18next).usages.length,
    'oxc-parser parse only': (source) => (parseSync('source.jsx', source).program ? 0 : 0),
  };

  const times = Object.fromEntries(Object.keys(contenders).map((name) => [name, []]));
  const counts = {};
  for (let round = 0; round <= rounds; round++) {
    for (const [name, run] of Object.entries(contenders)) {
      const start = process.hrtime.bigint();
      let found = 0;
      for (const source of sources) found += run(source);
      const ms = Number(process.hrtime.bigint() - start) / 1e6;
      if (round > 0) times[name].push(ms); // the first round warms up
      counts[name] = found;
    }
  }

  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const oxc = median(times['oxc-parser parse + walk']);
  console.log(`${files} files, ${(bytes / 1e6).toFixed(1)} MB, ${rounds} rounds (median)`);
  console.log('| contender | ms | MB/s | oxc / this | calls found |');
  console.log('|---|---:|---:|---:|---:|');
  for (const name of Object.keys(contenders)) {
    const ms = median(times[name]);
    console.log(`| ${name} | ${ms.toFixed(0)} | ${(bytes / 1e3 / ms).toFixed(1)} | ${(oxc / ms).toFixed(2)} | ${counts[name]} |`);
  }
  const agreed = new Set(Object.entries(counts).filter(([name]) => !name.endsWith('only')).map(([, n]) => n)).size === 1;
  console.log(agreed ? 'All found the same number of calls.' : 'The counts differ.');
  process.exitCode = agreed ? 0 : 1;
}

main();

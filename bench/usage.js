'use strict';
// findKeyUsages against oxc-parser (parse and a walk of its tree for the same calls, as
// test/usage/oxc_reference.js does it) on a generated code base: FILES source files of the
// hostile kind test/usage/generate.js makes, each its own seed, read from memory. Both run
// alternately, one pass over every file each per round; reported are bytes per second (the
// median round), the ratio of oxc's time over findKeyUsages' (above 1: findKeyUsages is faster)
// and the calls each found, which must be the same. The WebAssembly build runs in the same rounds,
// and oxc's parse without the walk, which finds nothing. With --dir, the sources are a real code
// base's .js, .jsx, .ts and .tsx files (node_modules and dot folders left out), each read in its
// own language, and the calls each found are compared one by one (key and offsets).
//
//   node bench/usage.js [--files N] [--rounds N] [--dir DIR]

const { parseArgs } = require('node:util');
const { makeFindKeyUsages } = require('../lib/usage');
const { generateSource } = require('../test/usage/generate');
const { loadReference } = require('../test/usage/oxc_reference');
const i18next = require('../lib/usage/presets/i18next');

const { values } = parseArgs({ options: { files: { type: 'string', default: '3000' }, rounds: { type: 'string', default: '7' }, dir: { type: 'string' } } });
const rounds = Number(values.rounds);

const LANGUAGE = { '.js': 'jsx', '.jsx': 'jsx', '.mjs': 'jsx', '.cjs': 'jsx', '.ts': 'ts', '.tsx': 'tsx', '.mts': 'ts', '.cts': 'ts' };
function codeBase(dir) {
  const fs = require('node:fs');
  const path = require('node:path');
  const found = [];
  const walk = (at) => {
    for (const entry of fs.readdirSync(at, { withFileTypes: true })) {
      if (entry.name.startsWith('.') || entry.name === 'node_modules') continue;
      const full = path.join(at, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile() && Object.hasOwn(LANGUAGE, path.extname(entry.name)) && !entry.name.endsWith('.d.ts')) {
        found.push({ text: fs.readFileSync(full, 'utf8'), name: entry.name, language: LANGUAGE[path.extname(entry.name)] });
      }
    }
  };
  walk(dir);
  return found;
}
const sources = values.dir !== undefined ? codeBase(values.dir) : Array.from({ length: Number(values.files) }, (_, i) => ({ text: generateSource(i + 1, 60), name: 'source.jsx', language: 'jsx' }));
const files = sources.length;
const bytes = sources.reduce((sum, s) => sum + Buffer.byteLength(s.text), 0);

const findNative = makeFindKeyUsages(require('../lib/native'));
const findWasm = makeFindKeyUsages(require('../lib/wasm'));
// oxc's parse alone, its tree handed to JavaScript but not walked, is the floor of any use of it.
async function main() {
  const referenceUsages = await loadReference();
  if (referenceUsages === null) throw new Error('bench/usage.js: oxc-parser does not load on this Node.js (it needs ^20.19 || >=22.12)');
  const { parseSync } = await import('oxc-parser');
  const contenders = {
    'findKeyUsages (native)': (source) => findNative(source.text, { language: source.language }).length,
    'findKeyUsages (wasm)': (source) => findWasm(source.text, { language: source.language }).length,
    'oxc-parser parse + walk': (source) => referenceUsages(source.text, i18next, source.name).usages.length,
    'oxc-parser parse only': (source) => (parseSync(source.name, source.text).program ? 0 : 0),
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
  let agreed = new Set(Object.entries(counts).filter(([name]) => !name.endsWith('only')).map(([, n]) => n)).size === 1;
  // Call by call: the same keys (i18next's namespace joined back) at the same offsets in every
  // file; a dynamic key by its range only, as the reference's static prefix is a rough one (it
  // does not look through `as` or parentheses).
  const place = ({ key, namespace, start, end, dynamic }) =>
    dynamic ? `${start}:${end}:dynamic` : `${start}:${end}:${namespace === undefined ? key : `${namespace}:${key}`}`;
  const differing = sources.filter((source) => {
    const ours = findNative(source.text, { language: source.language }).map(place).join('|');
    return ours !== referenceUsages(source.text, i18next, source.name).usages.map(place).join('|');
  });
  if (differing.length > 0) agreed = false;
  console.log(agreed ? 'All found the same calls (keys and offsets) in every file.' : `The calls differ (${differing.length} files, e.g. ${differing.slice(0, 3).map((s) => s.name).join(', ')}).`);
  process.exitCode = agreed ? 0 : 1;
}

main();

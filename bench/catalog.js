'use strict';
// The structured-catalogue job of the benchmark: scanCatalog on generated nested catalogues
// (depth 2 to 5) against JSON.parse with a recursive walk and jsonc-parser's visitor, each giving
// every message with its key and path; scanCatalog against scanJson on flat catalogues; and the
// peak memory of one call at 200,000 messages. Ratios are medians of per-round ratios.

const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { generate } = require('../test/support/generate.js');
const { generateCatalogue } = require('../test/support/catalogues.js');
const { walkCatalogue, jsoncCatalogue, readAll } = require('./catalog-contenders');
const { timeInput } = require('./timing');
const { medianMs, roundRatio: ratio } = require('./statistics');

const SIZES = [100, 2000, 10000, 200000];

function checkSame(name, expected, actual) {
  const plain = (list) => list.map(({ key, path, value }) => ({ key, path, value }));
  if (JSON.stringify(plain(expected)) !== JSON.stringify(plain(actual))) {
    throw new Error(`${name}: messages differ from JSON.parse + walk`);
  }
}

async function runCatalogBench(msgscan, options) {
  const { scanCatalog, scanJson } = msgscan;
  // A second copy of the package's scanCatalog, bound to the WebAssembly build, when it is built.
  const wasm = fs.existsSync(path.join(__dirname, '..', 'wasm', 'msgscan.wasm'))
    ? require('../lib/catalog').makeCatalogScanners(require('../lib/wasm'))
    : null;
  const sizes = options.quick ? [100, 10000] : SIZES;
  const results = { nested: [], flat: [], memory: null };
  console.log('\nStructured catalogues: scanCatalog against JSON.parse + walk and jsonc-parser (visit)');
  console.log('messages  depth  bytes        scanCatalog ms  walk/scanCatalog  jsonc/scanCatalog  WebAssembly/scanCatalog');
  for (const [k, messages] of sizes.entries()) {
    const depth = 2 + (k % 4);
    const text = generateCatalogue({ layout: 'nested', messages, depth, seed: 11 + k });
    const input = { text };
    checkSame('jsonc-parser', walkCatalogue(text), jsoncCatalogue(text));
    checkSame('scanCatalog', walkCatalogue(text), [...scanCatalog(text)]);
    const contenders = [
      { name: 'scanCatalog', run: (i) => readAll(scanCatalog(i.text)) },
      { name: 'JSON.parse+walk', run: (i) => readAll(walkCatalogue(i.text)) },
      { name: 'jsonc-parser visit', run: (i) => readAll(jsoncCatalogue(i.text)) },
    ];
    if (wasm) {
      checkSame('scanCatalog (WebAssembly)', walkCatalogue(text), [...wasm.scanCatalog(text)]);
      contenders.push({ name: 'scanCatalog (WebAssembly)', run: (i) => readAll(wasm.scanCatalog(i.text)) });
    }
    const samples = await timeInput(input, contenders, options);
    const row = {
      messages, depth, bytes: Buffer.byteLength(text),
      scanCatalogMs: medianMs(samples, 'scanCatalog'),
      walkRatio: ratio(samples, 'JSON.parse+walk', 'scanCatalog'),
      jsoncRatio: ratio(samples, 'jsonc-parser visit', 'scanCatalog'),
      wasmRatio: wasm ? ratio(samples, 'scanCatalog (WebAssembly)', 'scanCatalog') : null,
    };
    results.nested.push(row);
    console.log(
      `${String(messages).padStart(8)}  ${String(depth).padStart(5)}  ${String(row.bytes).padStart(11)}  ` +
        `${row.scanCatalogMs.toFixed(3).padStart(14)}  ${row.walkRatio.toFixed(2).padStart(16)}x  ${row.jsoncRatio.toFixed(2).padStart(16)}x` +
        `  ${row.wasmRatio === null ? 'not built'.padStart(22) : `${row.wasmRatio.toFixed(2).padStart(22)}x`}`,
    );
  }
  console.log('\nFlat catalogues: scanCatalog against scanJson');
  console.log('entries   bytes        scanJson ms  scanCatalog/scanJson');
  for (const entries of sizes) {
    const text = generate({ entries });
    const contenders = [
      { name: 'scanCatalog', run: (i) => readAll(scanCatalog(i.text)) },
      { name: 'scanJson', run: (i) => readAll(scanJson(i.text)) },
    ];
    const samples = await timeInput({ text }, contenders, options);
    const row = { entries, bytes: Buffer.byteLength(text), scanJsonMs: medianMs(samples, 'scanJson'), ratio: ratio(samples, 'scanCatalog', 'scanJson') };
    results.flat.push(row);
    console.log(`${String(entries).padStart(7)}  ${String(row.bytes).padStart(11)}  ${row.scanJsonMs.toFixed(3).padStart(11)}  ${row.ratio.toFixed(2).padStart(19)}x`);
  }
  if (options.memory) {
    const messages = options.quick ? 10000 : 200000;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-bench-'));
    try {
      const file = path.join(dir, 'nested.json');
      fs.writeFileSync(file, generateCatalogue({ layout: 'nested', messages, depth: 4, seed: 5 }));
      const measurer = require.resolve('../test/support/memory.js');
      const rows = ['baseline', 'scanCatalog', 'JSON.parse+walk'].map((what) => {
        const child = spawnSync(process.execPath, ['--expose-gc', measurer, what, file], { encoding: 'utf8' });
        if (child.status !== 0) throw new Error(`memory ${what}: ${child.stderr || child.status}`);
        return JSON.parse(child.stdout);
      });
      results.memory = { messages, rows };
      console.log(`\nPeak memory of one call, nested catalogue of ${messages} messages (peak RSS, MiB)`);
      for (const row of rows) console.log(`  ${row.what.padEnd(16)} ${(row.maxRss / 2 ** 20).toFixed(1)}`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  }
  printTargets(results);
  return results;
}

function printTargets({ nested, flat, memory }) {
  console.log('\nStructured catalogue targets');
  const line = (holds, text) => console.log(`  ${holds ? 'met ' : 'MISS'}  ${text}`);
  for (const row of nested) {
    const wanted = row.messages >= 2000 ? 5 : 1;
    line(row.walkRatio >= wanted, `${row.messages} messages: JSON.parse + walk / scanCatalog = ${row.walkRatio.toFixed(2)} (>= ${wanted})`);
    line(row.jsoncRatio >= 3, `${row.messages} messages: jsonc-parser / scanCatalog = ${row.jsoncRatio.toFixed(2)} (>= 3)`);
  }
  for (const row of flat) line(row.ratio <= 1.25, `flat ${row.entries}: scanCatalog / scanJson = ${row.ratio.toFixed(2)} (<= 1.25)`);
  if (memory) {
    const peak = (what) => memory.rows.find((r) => r.what === what).maxRss;
    line(peak('scanCatalog') <= peak('JSON.parse+walk'), `peak RSS at ${memory.messages}: scanCatalog ${(peak('scanCatalog') / 2 ** 20).toFixed(1)} MiB, JSON.parse + walk ${(peak('JSON.parse+walk') / 2 ** 20).toFixed(1)} MiB`);
  }
}

module.exports = { runCatalogBench };

'use strict';
// Two builds of the native module side by side in one process: the native call alone
// (scanTextSpans over a string, scanUtf8Spans over a file's bytes), rounds interleaved, each
// round's time of B as a ratio to A's, and the median of those ratios per input. For a change to
// the core passes, whose effect on the whole call is smaller than the noise between processes.
//
//   node bench/native/compare_builds.js A.node B.node [--rounds N] [--sample-ms N] [FILE...]
//
// Without files: the generated catalogues of bench/run.js (gen/100 to gen/200k) and the corpus.

const fs = require('fs');
const path = require('path');
const { performance } = require('perf_hooks');

function parseArgs(argv) {
  const options = { builds: [], files: [], rounds: 9, sampleMs: 60 };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--rounds') options.rounds = Number(argv[++i]);
    else if (arg === '--sample-ms') options.sampleMs = Number(argv[++i]);
    else if (arg.endsWith('.node')) options.builds.push(path.resolve(arg));
    else options.files.push(path.resolve(arg));
  }
  if (options.builds.length !== 2) {
    throw new Error('usage: compare_builds.js A.node B.node [--rounds N] [--sample-ms N] [FILE...]');
  }
  return options;
}

function defaultInputs() {
  const { listInputs } = require('../inputs.js');
  const wanted = /^(gen\/(100|2k|10k|200k)|corpus\/)/;
  return listInputs([])
    .filter((input) => wanted.test(input.name))
    .map((input) => ({ name: input.name, file: input.make() }));
}

// Mean time per call over at least `ms` milliseconds.
function sample(call, ms) {
  let calls = 0;
  const start = performance.now();
  let now = start;
  do {
    call();
    calls++;
    now = performance.now();
  } while (now - start < ms);
  return (now - start) / calls;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function sameResult(a, b) {
  return (
    Buffer.compare(Buffer.from(a.spans.buffer), Buffer.from(b.spans.buffer)) === 0 &&
    JSON.stringify([a.decoded, a.replaced, a.problem]) ===
      JSON.stringify([b.decoded, b.replaced, b.problem])
  );
}

function main() {
  const options = parseArgs(process.argv.slice(2));
  const [a, b] = options.builds.map((file) => require(file));
  const inputs = options.files.length
    ? options.files.map((file) => ({ name: path.basename(file), file }))
    : defaultInputs();
  const calls = [
    ['text', (m, input) => m.scanTextSpans(input.text)],
    ['utf8', (m, input) => m.scanUtf8Spans(input.bytes)],
  ];
  console.log(`A ${options.builds[0]}\nB ${options.builds[1]}`);
  console.log('| input | call | A median | B median | B ÷ A (median of rounds) |');
  console.log('|---|---|---:|---:|---:|');
  for (const input of inputs) {
    input.bytes = new Uint8Array(fs.readFileSync(input.file));
    input.text = Buffer.from(input.bytes).toString('utf8');
    for (const [name, call] of calls) {
      if (!sameResult(call(a, input), call(b, input))) {
        throw new Error(`${input.name}: the builds' ${name} results differ`);
      }
      const times = { a: [], b: [] };
      const ratios = [];
      sample(() => call(a, input), options.sampleMs);
      sample(() => call(b, input), options.sampleMs);
      for (let round = 0; round < options.rounds; round++) {
        // Alternate which goes first, so that neither always follows the other's garbage.
        const first = round % 2 === 0;
        const ta = first ? sample(() => call(a, input), options.sampleMs) : 0;
        const tb = sample(() => call(b, input), options.sampleMs);
        const ta2 = first ? ta : sample(() => call(a, input), options.sampleMs);
        times.a.push(ta2);
        times.b.push(tb);
        ratios.push(tb / ta2);
      }
      const us = (ms) => `${(ms * 1000).toFixed(1)} µs`;
      console.log(
        `| ${input.name} | ${name} | ${us(median(times.a))} | ${us(median(times.b))} | ` +
          `${median(ratios).toFixed(3)} |`,
      );
    }
  }
}

main();

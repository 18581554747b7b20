#!/usr/bin/env node
'use strict';
// Soak: parses one 2,000-entry catalogue ROUNDS times (default 20,000), reads every field of every
// entry and drops the results; fails when memory keeps growing over the last quarter. Two phases:
//   parseJson: Message instances, with a turn of the event loop each round (their finalizers run
//     there) and, every 1,000 rounds, a full collection before the reading;
//   scanJson: plain entries in one synchronous loop that never yields, read every 1,000 rounds
//     as they are: nothing native outlives a call but the scan's scratch, which the next call
//     reuses and which stays within its cap (src/napi/scan_scratch.h), so this levels off
//     without any help.
//
//   node --expose-gc drills/soak.js [--rounds N] [--entries N]
//
// The parses run in the test addon (npm test builds it; the module's own sources): readings are
// the resident set, V8's used heap, and the allocator's own counts: memory committed by mimalloc,
// and the blocks in use on this thread. mimalloc is built into the addon and only the addon
// allocates from it, so those blocks are exactly its live records and texts (three blocks per live
// entry).

const { parseArgs } = require('node:util');
const { generate } = require('../test/support/generate.js');
const { loadTestAddon } = require('../test/support/common.js');

const { values: options } = parseArgs({
  options: { rounds: { type: 'string', default: '20000' }, entries: { type: 'string', default: '2000' } },
});
const rounds = Number(options.rounds);
const entries = Number(options.entries);
const every = 1000;

// Bounds on growth from the first to the last reading of the last quarter, after a full
// collection (see the note beside each).
// Records: a leak of one block per five rounds crosses it; a lost entry (three blocks) per call,
// or any per-entry loss, exceeds it many times over.
const blockBound = rounds / 4 / 5;
// Resident set: V8 sizes its heap by its own heuristics, which moves the resident set by a few
// MiB between readings with nothing leaked; a record kept per entry would add over a GiB.
const rssBoundMiB = 16;
// Committed memory: mimalloc takes memory in segments and keeps some freed pages for a while, so
// one reading moves by a MiB or so with the blocks in use flat (9.5 to 11.3 MiB over a parseJson
// phase). Growth is memory that never comes back: the lowest reading of the last quarter must not
// exceed the highest of the second.
const committedBoundKiB = 0;
// What the scans keep between calls: their scratch, at most scratch_cap.
const keptBoundKiB = 128 * 1024;

if (typeof global.gc !== 'function') {
  console.error('soak.js: run it with node --expose-gc');
  process.exit(2);
}
const addon = loadTestAddon();
const { parseJson, testing } = addon;
// scanJson as the package makes it, over the test addon's scan.
const { scanJson } = require('../lib/scan.js').makeScanners(addon);
if (testing.allocatorUsage() === undefined) {
  console.error('soak.js: the test addon was built with the system allocator; it cannot count');
  process.exit(2);
}

const turn = () => new Promise((resolve) => setImmediate(resolve));

function reading(round) {
  const usage = testing.allocatorUsage();
  const memory = process.memoryUsage();
  return {
    round,
    rssMiB: memory.rss / 2 ** 20,
    heapUsedMiB: memory.heapUsed / 2 ** 20,
    committedKiB: usage.committedKiB,
    blocks: usage.threadBlocks,
    blockKiB: usage.threadBlockKiB,
  };
}

async function settle() {
  // Finalizers of this module run from the event loop after the collection that found their
  // objects dead: collect, turn the loop, and again for what the first finalizers let go.
  for (let i = 0; i < 2; i++) {
    global.gc();
    await turn();
    await turn();
  }
}

function show(name, rounds, text, seconds, checksum, readings) {
  console.log(`soak ${name}: ${rounds} rounds of a ${entries}-entry catalogue (${text.length} characters) ` +
    `in ${seconds.toFixed(1)} s, checksum ${checksum}`);
  console.log('round    rss MiB  heapUsed MiB  committed KiB  blocks in use');
  for (const r of readings) {
    console.log(`${String(r.round).padStart(5)}  ${r.rssMiB.toFixed(1).padStart(9)}  ` +
      `${r.heapUsedMiB.toFixed(1).padStart(12)}  ${String(r.committedKiB).padStart(13)}  ` +
      `${String(r.blocks).padStart(13)}`);
  }
}

// The failures of one phase, judged by the bounds above.
function judge(name, readings) {
  const quarter = readings.filter((r) => r.round >= (rounds * 3) / 4);
  const first = quarter[0];
  const last = quarter[quarter.length - 1];
  const growth = {
    blocks: last.blocks - first.blocks,
    rssMiB: last.rssMiB - first.rssMiB,
    committedKiB:
      Math.min(...quarter.map((r) => r.committedKiB)) -
      Math.max(...readings.filter((r) => r.round >= rounds / 4 && r.round <= rounds / 2).map((r) => r.committedKiB)),
  };
  const failures = [];
  if (growth.blocks > blockBound) failures.push(`blocks in use grew by ${growth.blocks} (bound ${blockBound})`);
  if (growth.rssMiB > rssBoundMiB) failures.push(`resident set grew by ${growth.rssMiB.toFixed(1)} MiB (bound ${rssBoundMiB})`);
  if (growth.committedKiB > committedBoundKiB) {
    failures.push(`committed memory grew by ${growth.committedKiB} KiB: the last quarter never came back to the second's level`);
  }
  console.log(`${name}, last quarter: blocks ${growth.blocks >= 0 ? '+' : ''}${growth.blocks}, ` +
    `rss ${growth.rssMiB >= 0 ? '+' : ''}${growth.rssMiB.toFixed(1)} MiB; ` +
    `committed, last quarter's least over the second's most ${growth.committedKiB >= 0 ? '+' : ''}${growth.committedKiB} KiB`);
  return failures.map((f) => `${name}: ${f}`);
}

const fieldSum = (list) => {
  let sum = 0;
  for (const e of list) sum += e.key.length + e.value.length + e.line + e.col;
  return sum;
};

async function soakMessages(text) {
  let checksum = 0;
  const readings = [];
  await settle();
  readings.push(reading(0));
  const started = process.hrtime.bigint();
  for (let round = 1; round <= rounds; round++) {
    const messages = parseJson(text);
    if (messages.length !== entries) throw new Error(`round ${round}: ${messages.length} entries`);
    checksum += fieldSum(messages);
    // A program that parses in a loop still turns its event loop; finalizers wait for that.
    await turn();
    if (round % every === 0) {
      await settle();
      readings.push(reading(round));
    }
  }
  show('parseJson', rounds, text, Number(process.hrtime.bigint() - started) / 1e9, checksum, readings);
  return judge('parseJson', readings);
}

function soakPlainEntries(text) {
  let checksum = 0;
  const readings = [reading(0)];
  const started = process.hrtime.bigint();
  for (let round = 1; round <= rounds; round++) {
    const scanned = scanJson(text);
    if (scanned.length !== entries) throw new Error(`round ${round}: ${scanned.length} entries`);
    checksum += fieldSum(scanned);
    if (round % every === 0) readings.push(reading(round));
  }
  show('scanJson', rounds, text, Number(process.hrtime.bigint() - started) / 1e9, checksum, readings);
  const keptKiB = readings[readings.length - 1].blockKiB - readings[0].blockKiB;
  console.log(`scanJson: ${keptKiB} KiB of blocks kept after the last call (bound ${keptBoundKiB})`);
  const failures = judge('scanJson', readings);
  if (keptKiB > keptBoundKiB) failures.push(`scanJson: ${keptKiB} KiB kept after a call`);
  return failures;
}

async function main() {
  const text = generate({ entries });
  const failures = [...(await soakMessages(text)), ...soakPlainEntries(text)];
  if (failures.length > 0) {
    console.error(`soak: FAILED: ${failures.join('; ')}`);
    process.exit(1);
  }
  console.log('soak: levels off');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});

#!/usr/bin/env node
'use strict';
// Worker drill, in a process that has not loaded the module yet:
//  1. 8 worker threads and the main thread load the module at the same moment (the process's
//     first registration among them); every registration must give the three exports.
//  2. Each of them then parses one catalogue ROUNDS times (default 1,000); every entry of every
//     result is compared with the reference, and every Message must belong to its own thread's
//     class.
//  3. Workers parsing in an endless loop are terminated at seeded moments, from right after their
//     start (during registration) to deep inside a large parse; the process must live on and
//     the main thread still get right results.
//
//   node drills/stress-workers.js [--rounds N] [--workers N] [--terminations N]

const path = require('node:path');
const { parseArgs } = require('node:util');
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');

const root = path.resolve(__dirname, '..');

// Compares every field of every entry; returns the first difference, or null.
function difference(messages, expected, Message) {
  if (messages.length !== expected.length) return `${messages.length} entries, not ${expected.length}`;
  for (let i = 0; i < messages.length; i++) {
    const m = messages[i];
    const e = expected[i];
    if (Object.getPrototypeOf(m) !== Message.prototype) return `entry ${i} is not this thread's Message`;
    if (m.key !== e.key || m.value !== e.value || m.line !== e.line || m.col !== e.col) {
      return `entry ${i}: ${JSON.stringify([m.key, m.value, m.line, m.col])}, not ${JSON.stringify(e)}`;
    }
  }
  return null;
}

function waitAtGate(gate) {
  Atomics.add(gate, 1, 1); // ready
  Atomics.wait(gate, 0, 0); // until opened
}

function load() {
  const msgscan = require(root);
  // The registration's own three come first on the library; the package adds its scanners and
  // the checks across locales.
  const registered = Object.keys(require(path.join(root, 'lib', 'native.js'))).slice(0, 3).join(',');
  if (registered !== 'parseJson,parseJsonFile,Message') {
    throw new Error(`exports after registration: ${registered}`);
  }
  // Those first, in this order; the list of what follows is test/napi/exports.test.js's to hold.
  const keys = Object.keys(msgscan).join(',');
  if (!keys.startsWith('parseJson,parseJsonFile,Message,scanJson,scanJsonFile,scanCatalog,scanCatalogFile,compareCatalogs,')) {
    throw new Error(`exports of the package: ${keys}`);
  }
  return msgscan;
}

function parsingWorker({ gate, text, expected, rounds }) {
  waitAtGate(gate);
  const msgscan = load();
  for (let round = 0; round < rounds; round++) {
    const wrong = difference(msgscan.parseJson(text), expected, msgscan.Message);
    if (wrong) throw new Error(`round ${round}: ${wrong}`);
  }
  parentPort.postMessage({ rounds });
}

// Parses until terminated; state[0] is 1 while inside a parse call.
function endlessWorker({ state, texts }) {
  const msgscan = load();
  Atomics.store(state, 1, 1); // loaded
  for (let i = 0; ; i++) {
    Atomics.store(state, 0, 1);
    const messages = msgscan.parseJson(texts[i % texts.length]);
    Atomics.store(state, 0, 0);
    if (messages.length === 0) throw new Error('no entries');
  }
}

if (!isMainThread) {
  if (workerData.kind === 'parsing') parsingWorker(workerData);
  else endlessWorker(workerData);
  return;
}

const { generate, makeRandom } = require('../test/support/generate.js');
const { expectedEntries } = require('../test/support/common.js');

const { values: options } = parseArgs({
  options: {
    rounds: { type: 'string', default: '1000' },
    workers: { type: 'string', default: '8' },
    terminations: { type: 'string', default: '40' },
  },
});
const rounds = Number(options.rounds);
const workerCount = Number(options.workers);
const terminations = Number(options.terminations);

function finished(worker) {
  return new Promise((resolve, reject) => {
    let result;
    worker.on('message', (message) => (result = message));
    worker.on('error', reject);
    worker.on('exit', (code) => (code === 0 ? resolve(result) : reject(new Error(`worker exit code ${code}`))));
  });
}

async function simultaneousParsing(text, expected) {
  const gate = new Int32Array(new SharedArrayBuffer(8));
  const workers = Array.from(
    { length: workerCount },
    () => new Worker(__filename, { workerData: { kind: 'parsing', gate, text, expected, rounds } }),
  );
  const done = workers.map(finished);
  // Every worker has reached the gate (it has started and its thread waits), then all go at once
  // and the main thread loads the module at the same moment.
  while (Atomics.load(gate, 1) < workerCount) await new Promise((resolve) => setTimeout(resolve, 1));
  const started = process.hrtime.bigint();
  Atomics.store(gate, 0, 1);
  Atomics.notify(gate, 0);
  const msgscan = load();
  for (let round = 0; round < rounds; round++) {
    const wrong = difference(msgscan.parseJson(text), expected, msgscan.Message);
    if (wrong) throw new Error(`main thread, round ${round}: ${wrong}`);
  }
  const reports = await Promise.all(done);
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const parses = rounds * (reports.length + 1);
  console.log(`workers: ${workerCount} workers and the main thread registered at once and parsed ` +
    `${rounds} times each: ${parses} parses, ${parses * expected.length} entries checked, ` +
    `${seconds.toFixed(1)} s`);
  return msgscan;
}

async function terminationsDrill(msgscan, text, expected) {
  const texts = [text, generate({ entries: 100000 })];
  const random = makeRandom(0x7e4d).next; // the same moments every run
  const seen = { beforeLoaded: 0, insideParse: 0, betweenParses: 0 };
  const started = process.hrtime.bigint();
  // Two at a time, so that terminations overlap other workers' registrations and parses.
  for (let i = 0; i < terminations; i += 2) {
    const pair = [0, 1].map(async (j) => {
      const state = new Int32Array(new SharedArrayBuffer(8));
      const worker = new Worker(__filename, { workerData: { kind: 'endless', state, texts } });
      const exited = new Promise((resolve, reject) => {
        worker.on('error', reject);
        worker.on('exit', resolve);
      });
      // Moments from at once (the worker still starting or registering) to 400 ms in.
      const delay = (i + j) % 8 === 0 ? 0 : random() * 400;
      await new Promise((resolve) => setTimeout(resolve, delay));
      if (Atomics.load(state, 1) === 0) seen.beforeLoaded++;
      else if (Atomics.load(state, 0) === 1) seen.insideParse++;
      else seen.betweenParses++;
      await worker.terminate();
      return exited;
    });
    await Promise.all(pair);
    const wrong = difference(msgscan.parseJson(text), expected, msgscan.Message);
    if (wrong) throw new Error(`main thread after terminations: ${wrong}`);
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  console.log(`workers: ${terminations} workers terminated (${seen.beforeLoaded} before the module ` +
    `was loaded, ${seen.insideParse} inside a parse, ${seen.betweenParses} between parses) in ` +
    `${seconds.toFixed(1)} s; the process lives on and the main thread's results stay right`);
}

async function main() {
  const text = generate({ entries: 2000 });
  const expected = expectedEntries(text);
  const msgscan = await simultaneousParsing(text, expected);
  await terminationsDrill(msgscan, text, expected);
  console.log('workers: passed');
}

main().catch((error) => {
  console.error(`workers: FAILED: ${error.stack ?? error}`);
  process.exit(1);
});

'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const { corpusFiles, expectedEntries, root } = require('../support/common.js');

// Loads the module on its own thread, parses its files a few times and reports what it saw.
const workerSource = `
const { parentPort, workerData } = require('node:worker_threads');
const msgscan = require(workerData.root);
const report = { keys: Object.keys(msgscan), ownClass: true, results: [] };
for (let round = 0; round < workerData.rounds; round++) {
  for (const file of workerData.files) {
    const messages = msgscan.parseJsonFile(file);
    report.ownClass &&= messages.every((m) => m instanceof msgscan.Message);
    if (round === 0) report.results.push(messages.map(({ key, value, line, col }) => ({ key, value, line, col })));
  }
}
parentPort.postMessage(report);
`;

function runWorker(files, rounds) {
  return new Promise((resolve, reject) => {
    const worker = new Worker(workerSource, { eval: true, workerData: { root, files, rounds } });
    worker.once('message', resolve);
    worker.once('error', reject);
  });
}

test('each worker gets its own module, and several parsing at once get the right entries', async (t) => {
  const files = corpusFiles();
  if (files.length < 4) return t.skip('no corpus beside the repository');
  const expected = files.map((file) => expectedEntries(fs.readFileSync(file, 'utf8')));
  const msgscan = require(root);

  // Four workers start together (their registrations overlap) and each takes a rotation of the
  // files, while the main thread parses too.
  const rotations = [0, 1, 2, 3].map((shift) => files.map((_, i) => files[(i + shift) % files.length]));
  const pending = rotations.map((rotation) => runWorker(rotation, 5));
  for (const file of files) assert.ok(msgscan.parseJsonFile(file).every((m) => m instanceof msgscan.Message));
  const reports = await Promise.all(pending);

  reports.forEach((report, shift) => {
    assert.deepEqual(report.keys, ['parseJson', 'parseJsonFile', 'Message', 'scanJson', 'scanJsonFile', 'scanCatalog', 'scanCatalogFile', 'compareCatalogs', 'setMessage', 'removeMessage', 'renameMessage', 'sortCatalog', 'removeDuplicates', 'applyEdits']);
    assert.ok(report.ownClass, 'instances made on a worker belong to its own Message class');
    report.results.forEach((entries, i) => {
      assert.deepEqual(entries, expected[(i + shift) % files.length], files[(i + shift) % files.length]);
    });
  });
});

test('a worker cannot construct its Message either, and its parse errors carry their codes', async () => {
  const source = `
    const { parentPort, workerData } = require('node:worker_threads');
    const { Message, parseJson } = require(workerData.root);
    const outcome = (f) => { try { f(); return null; } catch (e) { return { message: e.message, code: e.code }; } };
    parentPort.postMessage([outcome(() => new Message()), outcome(() => parseJson(1))]);
  `;
  const result = await new Promise((resolve, reject) => {
    const worker = new Worker(source, { eval: true, workerData: { root } });
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  assert.deepEqual(result, [
    { message: 'Class contains no `constructor`, can not new it!', code: undefined },
    {
      message:
        'Failed to convert JavaScript value `Number 1 ` into native UTF-8 text `msgscan::napi::OwnedText`',
      code: 'StringExpected',
    },
  ]);
});

// Each thread keeps its own scan scratch: workers scanning large texts at once (texts of
// different sizes, so that their scratch grows and shrinks between rounds) get the main thread's
// results, and their scratch goes with them.
test('workers scanning large texts at once each get the main thread\'s entries', async () => {
  const msgscan = require(root);
  const text = (entries) =>
    JSON.stringify(Object.fromEntries(Array.from({ length: entries }, (_, i) => [`k${i}`, i % 3 ? `v${i}` : `"\u00e9\n${i}"`])));
  const texts = [text(20_000), text(4_000), text(30_000)];
  const expected = texts.map((t) => [msgscan.scanJson(t, { ranges: true }), msgscan.scanCatalog(t, { ranges: true })]);
  const source = `
const { parentPort, workerData } = require('node:worker_threads');
const msgscan = require(workerData.root);
let results;
for (let round = 0; round < 3; round++) {
  results = workerData.texts.map((t) => [msgscan.scanJson(t, { ranges: true }), msgscan.scanCatalog(t, { ranges: true })]);
}
parentPort.postMessage(results.map((pair) => pair.map((list) => [...list])));
`;
  const reports = await Promise.all(
    Array.from({ length: 4 }, () => new Promise((resolve, reject) => {
      const worker = new Worker(source, { eval: true, workerData: { root, texts } });
      worker.once('message', resolve);
      worker.once('error', reject);
    })),
  );
  for (const report of reports) assert.deepEqual(report, expected.map((pair) => pair.map((list) => [...list])));
});

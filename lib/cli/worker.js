'use strict';
// A pool worker: scans the files the main thread sends and answers with the
// finished output for each, tagged with its index so order can be restored.

// The compile cache is per thread (see bin/msgscan.js).
require('node:module').enableCompileCache?.();

const { parentPort, workerData } = require('node:worker_threads');
const { prepareBase, reportFile, failedResult } = require('./report.js');

const bases = workerData.bases.map(prepareBase);

parentPort.on('message', ({ index, path, base }) => {
  const result = reportFile(path, workerData.options, bases[base] ?? null);
  try {
    parentPort.postMessage({ index, result });
  } catch (err) {
    // Output too large to hand over is this file's error, not the pool's.
    parentPort.postMessage({ index, result: failedResult({ message: `cannot show its entries: ${err.message}`, code: err.code ?? err.name }) });
  }
});
parentPort.postMessage('ready');

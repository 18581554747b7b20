'use strict';
// A pool worker: scans the files the main thread sends and answers with the
// finished output for each, tagged with its index so order can be restored.

const { parentPort, workerData } = require('node:worker_threads');
const { prepareBase, reportFile } = require('./report.js');

const base = workerData.base === null ? null : prepareBase(workerData.base);

parentPort.on('message', ({ index, path }) => {
  parentPort.postMessage({ index, result: reportFile(path, workerData.options, base) });
});

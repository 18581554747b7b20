'use strict';
// Scans files on a few worker threads and hands the results back in argument
// order. At most 2 x size files are scanned ahead of the one being written,
// so a slow reader of the output does not make results pile up in memory.

const path = require('node:path');
const { Worker } = require('node:worker_threads');

const WORKER = path.join(__dirname, 'worker.js');

async function* scanInOrder(files, size, options, base) {
  const workers = [];
  const idle = [];
  const ready = new Map();
  let failure = null;
  let wake = null;
  let sent = 0;
  let taken = 0;

  const signal = () => {
    if (wake !== null) {
      const resume = wake;
      wake = null;
      resume();
    }
  };
  const dispatch = () => {
    while (idle.length > 0 && sent < files.length && sent < taken + 2 * size) {
      idle.pop().postMessage({ index: sent, path: files[sent] });
      sent += 1;
    }
  };

  for (let i = 0; i < size; i++) {
    const worker = new Worker(WORKER, { workerData: { options, base } });
    worker.on('message', ({ index, result }) => {
      ready.set(index, result);
      idle.push(worker);
      dispatch();
      signal();
    });
    worker.on('error', (err) => {
      failure ??= err;
      signal();
    });
    worker.on('exit', (code) => {
      failure ??= new Error(`scan worker stopped with exit code ${code}`);
      signal();
    });
    workers.push(worker);
    idle.push(worker);
  }

  try {
    dispatch();
    while (taken < files.length) {
      while (!ready.has(taken) && failure === null) await new Promise((resolve) => (wake = resolve));
      if (!ready.has(taken)) throw failure;
      const result = ready.get(taken);
      ready.delete(taken);
      taken += 1;
      dispatch();
      yield result;
    }
  } finally {
    for (const worker of workers) worker.removeAllListeners('exit');
    await Promise.all(workers.map((worker) => worker.terminate()));
  }
}

module.exports = { scanInOrder };

'use strict';
// Scans files on a few worker threads and hands the results back in argument
// order. At most 2 x size files are scanned ahead of the one being written,
// so a slow reader of the output does not make results pile up in memory.
// The pool only speeds the run up: when a worker cannot start (too few file
// descriptors, threads or memory) or runs out of file descriptors, the pool is
// given up and the files left are scanned by `scanHere`.

const path = require('node:path');
const { Worker } = require('node:worker_threads');

const WORKER = path.join(__dirname, 'worker.js');
// Read errors that the pool's own threads may cause; the file is read again alone.
const SHORT_OF_DESCRIPTORS = new Set(['EMFILE', 'ENFILE']);

async function* scanInOrder(files, size, options, base, scanHere) {
  const workers = [];
  const idle = [];
  const ready = new Map();
  let failure = null;
  let givenUp = false;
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
    while (!givenUp && idle.length > 0 && sent < files.length && sent < taken + 2 * size) {
      idle.pop().postMessage({ index: sent, path: files[sent] });
      sent += 1;
    }
  };
  // A worker says it is ready once it has loaded the scanner; a failure before that is its start's.
  const start = () => {
    const worker = new Worker(WORKER, { workerData: { options, base } });
    let started = false;
    const failed = (err) => {
      if (started) failure ??= err;
      else givenUp = true;
      signal();
    };
    worker.on('message', (message) => {
      if (message === 'ready') {
        started = true;
        return;
      }
      if (SHORT_OF_DESCRIPTORS.has(message.result.error?.code)) givenUp = true;
      else ready.set(message.index, message.result);
      idle.push(worker);
      dispatch();
      signal();
    });
    worker.on('error', failed);
    worker.on('exit', (code) => failed(new Error(`scan worker stopped with exit code ${code}`)));
    workers.push(worker);
    idle.push(worker);
  };
  const stopAll = () => {
    for (const worker of workers) worker.removeAllListeners('exit');
    return Promise.all(workers.map((worker) => worker.terminate()));
  };

  try {
    try {
      for (let i = 0; i < size; i++) start();
    } catch {
      givenUp = true;
    }
    dispatch();
    while (taken < files.length && !givenUp) {
      while (!ready.has(taken) && failure === null && !givenUp) await new Promise((resolve) => (wake = resolve));
      if (!ready.has(taken)) {
        if (givenUp) break;
        throw failure;
      }
      const result = ready.get(taken);
      ready.delete(taken);
      taken += 1;
      dispatch();
      yield result;
    }
    if (taken < files.length) {
      // The workers' descriptors and threads are given back before this thread goes on.
      await stopAll();
      for (; taken < files.length; taken++) yield ready.get(taken) ?? scanHere(files[taken]);
    }
  } finally {
    await stopAll();
  }
}

module.exports = { scanInOrder };

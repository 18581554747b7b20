'use strict';
// Scans files on a few worker threads and hands the results back in argument
// order. At most 2 x size files are scanned ahead of the one being written,
// so a slow reader of the output does not make results pile up in memory.
// The pool only speeds the run up: when a worker cannot start (too few file
// descriptors, threads or memory) or runs out of file descriptors, the pool is
// given up and the files left are scanned by `scanHere`. A worker that dies
// while it scans a file (its heap exhausted: ERR_WORKER_OUT_OF_MEMORY) costs
// that file alone, which gets the error as its result; a new worker takes the
// dead one's place, and every other file's output comes as it would.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { failedResult } = require('./report.js');

const WORKER = path.join(__dirname, 'worker.js');
// Read errors that the pool's own threads may cause; the file is read again alone.
const SHORT_OF_DESCRIPTORS = new Set(['EMFILE', 'ENFILE']);

// A worker takes four descriptors to start (its event loop's) and one for the file it reads.
// Node.js keeps one of them for good when a worker's start fails for want of descriptors (seen
// under `ulimit -n 21`: the fall-back then had none left for any file), so no worker is started
// that the free descriptors cannot carry, with one kept for this thread's own reads.
const DESCRIPTORS_PER_WORKER = 5;

// How many of `size` workers the free descriptors carry, counted by opening them.
function workersThatFit(size) {
  const held = [];
  try {
    for (let i = 0; i < size * DESCRIPTORS_PER_WORKER + 1; i++) held.push(fs.openSync(os.devNull, 'r'));
  } catch (err) {
    if (!SHORT_OF_DESCRIPTORS.has(err.code)) return size; // nothing learnt
  } finally {
    for (const fd of held) fs.closeSync(fd);
  }
  return Math.min(size, Math.floor(Math.max(0, held.length - 1) / DESCRIPTORS_PER_WORKER));
}

/**
 * Scans `jobs` ({ path, base }: base an index into `bases`, or -1) on up to `wanted` workers;
 * yields their results in order, scanning on this thread with `scanHere(job)` where the pool
 * cannot.
 */
async function* scanInOrder(jobs, wanted, options, bases, scanHere) {
  const size = workersThatFit(wanted);
  if (size === 0) {
    for (const job of jobs) yield scanHere(job);
    return;
  }
  const workers = [];
  const idle = [];
  const ready = new Map();
  const scanning = new Map(); // worker -> the index of the job it has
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
    while (!givenUp && idle.length > 0 && sent < jobs.length && sent < taken + 2 * size) {
      const worker = idle.pop();
      scanning.set(worker, sent);
      worker.postMessage({ index: sent, ...jobs[sent] });
      sent += 1;
    }
  };
  // A worker says it is ready once it has loaded the scanner; a failure before that is its start's.
  // After it, the failure is that of the file it scans (if any): the worker is replaced.
  const start = () => {
    const worker = new Worker(WORKER, { workerData: { options, bases } });
    let started = false;
    let gone = false;
    const failed = (err) => {
      if (gone) return;
      gone = true;
      if (!started) {
        givenUp = true;
        signal();
        return;
      }
      const index = scanning.get(worker);
      scanning.delete(worker);
      workers.splice(workers.indexOf(worker), 1);
      if (idle.includes(worker)) idle.splice(idle.indexOf(worker), 1);
      if (index !== undefined) {
        ready.set(index, failedResult({ message: `the scan stopped: ${err.message}`, code: err.code ?? err.name ?? 'Error' }));
      }
      try {
        start();
      } catch {
        if (workers.length === 0) givenUp = true;
      }
      dispatch();
      signal();
    };
    worker.on('message', (message) => {
      if (message === 'ready') {
        started = true;
        return;
      }
      scanning.delete(worker);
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
    while (taken < jobs.length && !givenUp) {
      while (!ready.has(taken) && !givenUp) await new Promise((resolve) => (wake = resolve));
      if (!ready.has(taken)) break;
      const result = ready.get(taken);
      ready.delete(taken);
      taken += 1;
      dispatch();
      yield result;
    }
    if (taken < jobs.length) {
      // The workers' descriptors and threads are given back before this thread goes on.
      await stopAll();
      for (; taken < jobs.length; taken++) yield ready.get(taken) ?? scanHere(jobs[taken]);
    }
  } finally {
    await stopAll();
  }
}

module.exports = { scanInOrder };

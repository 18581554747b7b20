'use strict';
// One msgscan run: reads the files (here or on the worker pool), writes their
// output in argument order and works out the exit status.

const os = require('node:os');
const { describeError, escapeText, readCatalogue, prepareBase, reportFile } = require('./report.js');
const { scanInOrder } = require('./pool.js');

// Files beyond this count are scanned on worker threads.
const HANDFUL = 4;
const MAX_WORKERS = 4;

// process.stdout with backpressure; a closed pipe (EPIPE) just ends the output.
class Output {
  constructor(stream) {
    this.stream = stream;
    this.closed = false;
    this.failure = null;
    stream.on('error', (err) => {
      this.closed = true;
      if (err.code !== 'EPIPE') this.failure ??= err;
    });
  }

  async write(text) {
    if (this.closed || this.stream.destroyed) {
      this.closed = true;
      return;
    }
    if (this.stream.write(text)) return;
    await new Promise((resolve) => {
      const done = () => {
        this.stream.off('drain', done);
        this.stream.off('close', done);
        this.stream.off('error', done);
        resolve();
      };
      this.stream.on('drain', done);
      this.stream.on('close', done);
      this.stream.on('error', done);
    });
  }
}

function reportUnreadable(file, { message, code }) {
  process.stderr.write(`msgscan: ${escapeText(file)}: ${message} (${code})\n`);
}

function* scanHere(files, options, base) {
  for (const file of files) yield reportFile(file, options, base);
}

function poolSize(fileCount) {
  const cores = os.availableParallelism?.() ?? os.cpus().length;
  return Math.min(fileCount, cores, MAX_WORKERS);
}

/** Runs a checked command line; resolves to the exit status. */
async function run({ files, base: basePath, options }) {
  let base = null;
  if (basePath !== null) {
    try {
      base = readCatalogue(basePath);
    } catch (err) {
      reportUnreadable(basePath, describeError(err));
      return 2;
    }
  }

  const results =
    files.length > HANDFUL ? scanInOrder(files, poolSize(files.length), options, base) : scanHere(files, options, base && prepareBase(base));
  const out = new Output(process.stdout);
  let status = 0;
  let firstElement = true;
  let index = 0;

  if (options.json) await out.write('[');
  scan: for await (const result of results) {
    const file = files[index++];
    if (result.error !== null) {
      reportUnreadable(file, result.error);
      status = 2;
      continue;
    }
    if (result.flagged && status === 0) status = 1;
    for (let piece of result.pieces) {
      if (options.json && firstElement) {
        piece = piece.slice(1); // the comma before the first element
        firstElement = false;
      }
      await out.write(piece);
      if (out.closed) break scan;
    }
  }
  if (options.json) await out.write(firstElement ? ']\n' : '\n]\n');

  if (out.failure !== null) {
    process.stderr.write(`msgscan: cannot write the output: ${out.failure.message}\n`);
    return 2;
  }
  return status;
}

module.exports = { run };

'use strict';
// Where msgscan writes. Standard output goes through Output (backpressure, a closed pipe ends
// the output quietly, any other failure is kept for the exit status); diagnostics go through
// warn, whose own failures are dropped: a full or closed standard error must not change what
// the run reports by its exit status.

const { describeError } = require('./describe.js');

class Output {
  constructor(stream) {
    this.stream = stream;
    this.closed = false;
    this.failure = null;
    this.unfinished = 0;
    this.settled = null;
    this.written = (err) => {
      if (err) this.fail(err);
      this.unfinished -= 1;
      if (this.unfinished === 0) this.wakeFlush();
    };
    stream.on('error', (err) => this.fail(err));
    stream.on('close', () => this.wakeFlush());
  }

  fail(err) {
    this.closed = true;
    if (err.code !== 'EPIPE') this.failure ??= err;
    this.wakeFlush();
  }

  wakeFlush() {
    if (this.settled !== null) {
      const resolve = this.settled;
      this.settled = null;
      resolve();
    }
  }

  async write(text) {
    if (this.closed || this.stream.destroyed) {
      this.closed = true;
      return;
    }
    this.unfinished += 1;
    if (this.stream.write(text, this.written)) return;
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

  /** Waits until everything written has reached the system (or failed); resolves to the exit status. */
  async finish() {
    while (this.unfinished > 0 && !this.closed && !this.stream.destroyed) {
      await new Promise((resolve) => (this.settled = resolve));
    }
    if (this.failure === null) return 0;
    const { message, code } = describeError(this.failure);
    warn(`msgscan: cannot write the output: ${message} (${code})\n`);
    return 2;
  }
}

// Without a listener, a failed write to standard error would end the process.
process.stderr.on('error', () => {});

function warn(text) {
  if (process.stderr.destroyed) return;
  try {
    process.stderr.write(text);
  } catch {
    // nowhere left to say it
  }
}

module.exports = { Output, warn };

'use strict';
// Where msgscan writes. Standard output goes through Output (a closed pipe ends the output
// quietly, any other failure is kept for the exit status); diagnostics go through warn, whose
// own failures are dropped: a full or closed standard error must not change what the run
// reports by its exit status.
//
// Both write synchronously to their file descriptor (a file, a pipe, a socket, a terminal; on
// Windows the streams): process.stdout and process.stderr are made only when that cannot go on. Making the stream
// costs a millisecond of start-up, and its asynchronous writes to a pipe cost a turn of the
// event loop per piece; a plain script that prints has neither. A descriptor that the process
// was given in non-blocking mode (a parent shares its own pipe) refuses a write with EAGAIN once
// the pipe is full: from then on the stream writes what is left, which waits for the reader.

const fs = require('node:fs');
const { describeError } = require('./describe.js');

// Text is written in runs of at most this many UTF-16 units, so that a large output (a SARIF log
// of a whole project) is never copied to UTF-8 whole.
const RUN = 1 << 20;

const isHighSurrogate = (code) => code >= 0xd800 && code <= 0xdbff;

/** Text a run at a time; a surrogate pair is never cut. */
function* runsOf(text) {
  if (text.length <= RUN) {
    yield text;
    return;
  }
  for (let start = 0; start < text.length; ) {
    let end = Math.min(start + RUN, text.length);
    if (end < text.length && isHighSurrogate(text.charCodeAt(end - 1))) end -= 1;
    yield text.slice(start, end);
    start = end;
  }
}

// Writes a run to fd whole; returns its bytes left when the descriptor would block (EAGAIN),
// else null. Other failures are thrown. The string itself is handed to fs (its UTF-8 made
// outside the JavaScript heap); only a partial write needs the bytes.
function writeRun(fd, run) {
  let written;
  try {
    written = fs.writeSync(fd, run);
  } catch (err) {
    if (err.code === 'EAGAIN') return Buffer.from(run);
    throw err;
  }
  return written === Buffer.byteLength(run) ? null : writeAll(fd, Buffer.from(run).subarray(written));
}

function writeAll(fd, bytes) {
  let done = 0;
  while (done < bytes.length) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (err) {
      if (err.code === 'EAGAIN') return bytes.subarray(done);
      throw err;
    }
  }
  return null;
}

// Windows' console takes text through the stream, which libuv hands to it as UTF-16; bytes
// written to it are read in the console's code page.
const DIRECT = process.platform !== 'win32';

// Whether fd can be written directly: open (a closed one is left to the stream's own handling),
// and not a Windows descriptor.
function writesDirectly(fd) {
  if (!DIRECT) return false;
  try {
    fs.fstatSync(fd);
    return true;
  } catch {
    return false;
  }
}

// The reader has gone: a pipe says EPIPE; a socket (what Node.js gives a child for a pipe) says
// ECONNRESET instead when its reader closed with output unread, and a write was under way.
const READER_GONE = new Set(['EPIPE', 'ECONNRESET']);

class Output {
  constructor() {
    this.fd = 1;
    this.stream = writesDirectly(this.fd) ? null : this.openStream();
    this.closed = false;
    this.failure = null;
    this.unfinished = 0;
    this.settled = null;
  }

  // process.stdout, from the first write that cannot be made synchronously on.
  openStream() {
    const stream = process.stdout;
    this.written = (err) => {
      if (err) this.fail(err);
      this.unfinished -= 1;
      if (this.unfinished === 0) this.wakeFlush();
    };
    stream.on('error', (err) => this.fail(err));
    stream.on('close', () => this.wakeFlush());
    return stream;
  }

  fail(err) {
    this.closed = true;
    if (!READER_GONE.has(err.code)) this.failure ??= err;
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
    if (this.closed) return;
    if (this.stream === null) {
      const runs = runsOf(text);
      for (const run of runs) {
        let left;
        try {
          left = writeRun(this.fd, run);
        } catch (err) {
          this.fail(err);
          return;
        }
        if (left === null) continue;
        // The pipe is full and will not wait: the stream takes the rest, in order.
        this.stream = this.openStream();
        await this.streamWrite(left);
        for (const rest of runs) await this.streamWrite(rest);
        return;
      }
      return;
    }
    await this.streamWrite(text);
  }

  async streamWrite(chunk) {
    if (this.closed || this.stream.destroyed) {
      this.closed = true;
      return;
    }
    this.unfinished += 1;
    if (this.stream.write(chunk, this.written)) return;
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
    while (this.stream !== null && this.unfinished > 0 && !this.closed && !this.stream.destroyed) {
      await new Promise((resolve) => (this.settled = resolve));
    }
    if (this.failure === null) return 0;
    const { message, code } = describeError(this.failure);
    warn(`msgscan: cannot write the output: ${message} (${code})\n`);
    return 2;
  }
}

// Standard error as a stream, once a write to it would have blocked; its failures are dropped
// (without a listener, a failed write to it would end the process).
let stderrStream = null;

function stderr() {
  if (stderrStream === null) {
    stderrStream = process.stderr;
    stderrStream.on('error', () => {});
  }
  return stderrStream;
}

function warn(text) {
  try {
    if (stderrStream === null && !DIRECT) stderr();
    if (stderrStream !== null) {
      if (!stderrStream.destroyed) stderrStream.write(text);
      return;
    }
    const runs = runsOf(text);
    for (const run of runs) {
      const left = writeRun(2, run);
      if (left === null) continue;
      // What is left of the text goes after what was written, through the stream.
      stderr().write(left);
      for (const rest of runs) stderrStream.write(rest);
      return;
    }
  } catch {
    // nowhere left to say it
  }
}

module.exports = { Output, warn };

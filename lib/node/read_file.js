'use strict';
// Reads a whole file, stopping at a stated limit whatever the file is: a regular file, a device
// that never ends (/dev/zero), a pipe, or a file that grows while it is read. fs.readFileSync
// has no limit for a file without a size and would read until memory runs out.
//
// The limit is the largest file whose text could still be a JavaScript string: a UTF-16 unit
// takes at most three bytes of UTF-8, so a longer file has more units than a string can hold.
// It is capped by the largest Buffer and by the scan's 32-bit offsets.

const fs = require('node:fs');
const { constants: { MAX_LENGTH, MAX_STRING_LENGTH } } = require('node:buffer');

const READ_LIMIT = Math.min(3 * MAX_STRING_LENGTH, MAX_LENGTH, 2 ** 32 - 1);

// Tests lower the limit to reach it without allocating gigabytes; it is never raised.
function limitInForce() {
  const given = process.env.MSGSCAN_TEST_READ_LIMIT;
  const lowered = /^[0-9]{1,15}$/.test(given ?? '') ? Number(given) : READ_LIMIT;
  return Math.min(lowered, READ_LIMIT);
}

// A file without a size is read in chunks that grow up to this, so a small pipe costs little
// and a large one few reads.
const FIRST_CHUNK = 64 * 1024;
const LARGEST_CHUNK = 16 * 1024 * 1024;

// Node's own words and code for a file too large for readFileSync, with the limit that is ours.
function fileTooLarge(size, limit, path) {
  const shown = size === null ? '' : ` (${size})`;
  const error = new RangeError(`File size${shown} is greater than ${limit} bytes`);
  error.code = 'ERR_FS_FILE_TOO_LARGE';
  error.path = path;
  return error;
}

// Node's code for memory that could not be had; a failed Buffer allocation throws a RangeError
// without one.
function outOfMemory(size, path) {
  const error = new Error(`Failed to allocate memory: ${size} bytes for the file`);
  error.code = 'ERR_MEMORY_ALLOCATION_FAILED';
  error.path = path;
  return error;
}

function allocate(size, path) {
  try {
    return Buffer.allocUnsafe(size);
  } catch {
    throw outOfMemory(size, path);
  }
}

// Fills `buffer` from `fd` from `at` until it is full or the file ends; returns the bytes held.
function fill(fd, buffer, at) {
  while (at < buffer.length) {
    const n = fs.readSync(fd, buffer, at, buffer.length - at, null);
    if (n === 0) break;
    at += n;
  }
  return at;
}

// One more byte, or none at the end: what tells a full buffer from a longer file.
function nextByte(fd) {
  const one = Buffer.alloc(1);
  return one.subarray(0, fs.readSync(fd, one, 0, 1, null));
}

// The rest of a file of unknown length after `chunks`, all of it within `limit` bytes.
function readChunks(fd, limit, path, chunks = []) {
  let held = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
  let size = FIRST_CHUNK;
  for (;;) {
    if (held >= limit) {
      if (held === limit && nextByte(fd).length === 0) break;
      throw fileTooLarge(null, limit, path);
    }
    const want = Math.min(size, limit - held);
    const chunk = allocate(want, path);
    const got = fill(fd, chunk, 0);
    if (got > 0) chunks.push(got === want ? chunk : chunk.subarray(0, got));
    held += got;
    if (got < want) break;
    size = Math.min(size * 2, LARGEST_CHUNK);
  }
  if (chunks.length === 1) return chunks[0];
  const whole = allocate(held, path);
  let at = 0;
  for (const chunk of chunks) at += chunk.copy(whole, at);
  return whole;
}

/**
 * The bytes of the file at `path` (anything fs.openSync takes), read to its end. Throws a
 * RangeError with code ERR_FS_FILE_TOO_LARGE (and `path`) once the file proves longer than
 * the limit, before more than the limit is held; an Error with code ERR_MEMORY_ALLOCATION_FAILED
 * (and `path`) when there is no memory for its bytes; fs's own errors pass through as they are.
 */
function readFileBounded(path) {
  const limit = limitInForce();
  const fd = fs.openSync(path, 'r');
  try {
    const stats = fs.fstatSync(fd);
    if (!stats.isFile() || stats.size === 0) return readChunks(fd, limit, path);
    if (stats.size > limit) throw fileTooLarge(stats.size, limit, path);
    const bytes = allocate(stats.size, path);
    const got = fill(fd, bytes, 0);
    if (got < bytes.length) return bytes.subarray(0, got); // cut while it was read
    const more = nextByte(fd);
    if (more.length === 0) return bytes;
    // It grew while it was read: the rest as for a pipe, the limit counting what is held.
    return readChunks(fd, limit, path, [bytes, more]);
  } finally {
    fs.closeSync(fd);
  }
}

module.exports = { readFileBounded, READ_LIMIT };

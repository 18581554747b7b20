'use strict';
// scanJsonFile reads every kind of file up to one limit and no further: regular files, devices
// that never end, pipes. Each case runs in a child process under a memory and time limit, so a
// read without end fails its case (killed, or aborted for want of memory) instead of the run.
// The limit is lowered for the test (MSGSCAN_TEST_READ_LIMIT) so that no case allocates much.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { root, tempDir, forcedWasm, underSanitizer } = require('../support/common.js');

const LIMIT = 1 << 20;
// Far above what a bounded read holds, far below what an endless one reaches in the time given.
// A data limit (ulimit -d: writable memory), not one of address space: the V8 of Node.js 24 and
// later reserves more address space at start than any such limit would leave.
const MEMORY_KIB = 1024 * 1024;

// Runs `shell` (which runs "$NODE" -e "$SCRIPT" on some file) with `script` scanning
// process.argv[1]; answers the outcome that the child printed.
const script = `
try {
  const entries = require(${JSON.stringify(root)}).scanJsonFile(process.argv[1]);
  process.stdout.write(JSON.stringify({ entries: entries.length, complete: entries.complete }));
} catch (e) {
  process.stdout.write(JSON.stringify({ error: e.constructor.name, code: e.code, message: e.message, path: e.path }));
}`;

const { MSGSCAN_TEST_READ_LIMIT, ...env } = process.env;

function scanIn(shell, { limit = LIMIT } = {}) {
  // The sanitizer runtime and the WebAssembly engine map more than the limit leaves.
  const memory = underSanitizer || forcedWasm ? '' : `ulimit -d ${MEMORY_KIB}; `;
  const child = spawnSync('bash', ['-c', memory + shell], {
    encoding: 'utf8',
    timeout: 60_000,
    killSignal: 'SIGKILL',
    env: { ...env, NODE: process.execPath, SCRIPT: script, ...(limit === null ? {} : { MSGSCAN_TEST_READ_LIMIT: String(limit) }) },
  });
  assert.equal(child.signal, null, `killed: ${child.stderr}`);
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

const tooLarge = (file, size) => ({
  error: 'RangeError',
  code: 'ERR_FS_FILE_TOO_LARGE',
  message: `File size${size === undefined ? '' : ` (${size})`} is greater than ${LIMIT} bytes`,
  path: file,
});

// A catalogue of exactly `size` bytes: {"k":"xxx…"} padded with spaces.
function catalogueOf(size) {
  const head = '{"k":"v"}';
  return head + ' '.repeat(size - head.length);
}

test('every kind of file stops at the limit with ERR_FS_FILE_TOO_LARGE, and a file at the limit is read', (t) => {
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const atLimit = path.join(dir, 'at-limit.json');
  fs.writeFileSync(atLimit, catalogueOf(LIMIT));
  const over = path.join(dir, 'over.json');
  fs.writeFileSync(over, catalogueOf(LIMIT + 1));

  const read = { entries: 1, complete: true };
  const cases = [
    ['a regular file at the limit', `exec "$NODE" -e "$SCRIPT" '${atLimit}'`, read],
    ['a regular file one byte over', `exec "$NODE" -e "$SCRIPT" '${over}'`, tooLarge(over, LIMIT + 1)],
    ['/dev/zero', 'exec "$NODE" -e "$SCRIPT" /dev/zero', tooLarge('/dev/zero')],
    ['/dev/urandom', 'exec "$NODE" -e "$SCRIPT" /dev/urandom', tooLarge('/dev/urandom')],
    ['an endless pipe', `yes '"x":"y",' | "$NODE" -e "$SCRIPT" /dev/stdin`, tooLarge('/dev/stdin')],
    ['a pipe of the limit', `cat '${atLimit}' | "$NODE" -e "$SCRIPT" /dev/stdin`, read],
    ['a pipe one byte over', `cat '${over}' | "$NODE" -e "$SCRIPT" /dev/stdin`, tooLarge('/dev/stdin')],
  ];
  for (const [name, shell, expected] of cases) assert.deepEqual(scanIn(shell), expected, name);
});

test('a file within the limit that memory cannot hold fails with ERR_MEMORY_ALLOCATION_FAILED', (t) => {
  if (underSanitizer) return t.skip('the sanitizer runtime maps more writable memory than the limit');
  if (forcedWasm) return t.skip('the WebAssembly engine reserves more address space than the limit');
  // 1.25 GiB, sparse: under the read limit, over the child's memory.
  const size = 1.25 * 2 ** 30;
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const large = path.join(dir, 'large.json');
  fs.writeFileSync(large, '');
  try {
    fs.truncateSync(large, size);
  } catch {
    return t.skip('this file system refuses a sparse file of this size');
  }
  assert.deepEqual(scanIn(`exec "$NODE" -e "$SCRIPT" '${large}'`, { limit: null }), {
    error: 'Error',
    code: 'ERR_MEMORY_ALLOCATION_FAILED',
    message: `Failed to allocate memory: ${size} bytes for the file`,
    path: large,
  });
});

test('the real limit: a regular file longer than a string can hold fails before it is read', (t) => {
  // 3 x MAX_STRING_LENGTH + 1 bytes, sparse: reading it would need more memory than the child has.
  const { MAX_STRING_LENGTH } = require('node:buffer').constants;
  const size = 3 * MAX_STRING_LENGTH + 1;
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const huge = path.join(dir, 'huge.json');
  fs.writeFileSync(huge, '');
  try {
    fs.truncateSync(huge, size);
  } catch {
    return t.skip('this file system refuses a sparse file of this size');
  }
  const outcome = scanIn(`exec "$NODE" -e "$SCRIPT" '${huge}'`, { limit: null });
  assert.deepEqual(outcome, {
    error: 'RangeError',
    code: 'ERR_FS_FILE_TOO_LARGE',
    message: `File size (${size}) is greater than ${size - 1} bytes`,
    path: huge,
  });
});

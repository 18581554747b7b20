#!/usr/bin/env node
'use strict';
// Builds the WebAssembly build of the scanner: wasm/msgscan.wasm, which the package ships and
// loads where no native module does (lib/wasm.js), and build/wasm/checks.wasm, the same core with
// the test entry points of test/wasm/ that hold its SIMD128 code against the plain loops, in a
// memory small enough for tests to exhaust; then wasm/browser.mjs, the browser entry over the
// shipped module (scripts/browser-bundle.js, with esbuild).
// clang 14 or later targeting wasm32-wasi, against Debian's wasi-libc (apt-get install clang-14
// lld-14 wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32). The core's own sources, less
// those that a module without a file system or standard error cannot have (file reading, the
// native fault report), and src/wasm/.
//   node scripts/build-wasm.js
// MSGSCAN_WASM_CXX names the compiler (default clang++-14, else clang++); MSGSCAN_WASI_SYSROOT
// the sysroot (default /usr, where Debian puts wasi-libc).

const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const buildDir = path.join(root, 'build', 'wasm');
const jobs = Math.max(1, Math.min(8, os.availableParallelism?.() ?? os.cpus().length));

function fail(message) {
  console.error(`build-wasm: ${message}`);
  process.exit(1);
}

function compiler() {
  const candidates = process.env.MSGSCAN_WASM_CXX ? [process.env.MSGSCAN_WASM_CXX] : ['clang++-14', 'clang++'];
  for (const candidate of candidates) {
    if (!spawnSync(candidate, ['--version']).error) return candidate;
  }
  fail(`no compiler found (${candidates.join(', ')}): apt-get install clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32`);
}

const cxx = compiler();
const sysroot = process.env.MSGSCAN_WASI_SYSROOT || '/usr';

// No exceptions, no RTTI, no guarded statics (one thread); the system (wasi-libc) allocator.
const compileFlags = [
  '--target=wasm32-wasi',
  `--sysroot=${sysroot}`,
  '-std=c++20',
  '-O3',
  '-msimd128',
  '-mbulk-memory',
  '-fno-exceptions',
  '-fno-rtti',
  '-fno-threadsafe-statics',
  '-DNDEBUG',
  '-DMSGSCAN_SYSTEM_MALLOC=1',
  '-Wall',
  '-Wextra',
  '-Wpedantic',
  '-Werror',
  `-I${path.join(root, 'src')}`,
];
// A reactor: no main, _initialize runs the static constructors.
const linkFlags = [
  '--target=wasm32-wasi',
  `--sysroot=${sysroot}`,
  '-mexec-model=reactor',
  '-Wl,--strip-all',
  '-Wl,-z,stack-size=1048576',
];
// The shipped module's memory grows to the 4 GiB that wasm32 addresses; the checks' stops at
// 64 MiB, so that tests reach its end with small texts.
const shippedMemory = 4 * 1024 ** 3;
const checksMemory = 64 * 1024 ** 2;

const excluded = new Set(['util/fatal.cpp', 'util/file_read.cpp']);
function sources(dir) {
  return fs
    .readdirSync(path.join(root, 'src', dir))
    .filter((name) => name.endsWith('.cpp') && !excluded.has(`${dir}/${name}`))
    .map((name) => path.join(root, 'src', dir, name));
}
const core = [...sources('util'), ...sources('parser'), ...sources('json'), ...sources('catalog'), ...sources('usage'), ...sources('wasm')];
const checks = fs
  .readdirSync(path.join(root, 'test', 'wasm'))
  .filter((name) => name.endsWith('.cpp'))
  .map((name) => path.join(root, 'test', 'wasm', name));

function objectOf(source) {
  return path.join(buildDir, 'obj', `${path.relative(root, source).replace(/[\\/]/g, '_')}.o`);
}

function run(args) {
  return new Promise((resolve) => {
    const child = spawn(cxx, args, { stdio: ['ignore', 'inherit', 'inherit'] });
    child.on('error', (error) => resolve(error.message));
    child.on('close', (status) => resolve(status === 0 ? null : `${cxx} exited with ${status}`));
  });
}

async function compileAll(files) {
  const queue = [...files];
  const errors = [];
  await Promise.all(
    Array.from({ length: jobs }, async () => {
      for (let file = queue.shift(); file !== undefined; file = queue.shift()) {
        const error = await run([...compileFlags, '-c', file, '-o', objectOf(file)]);
        if (error) errors.push(`${path.relative(root, file)}: ${error}`);
      }
    }),
  );
  if (errors.length > 0) fail(errors.join('\n'));
}

async function link(files, output, maxMemory) {
  fs.mkdirSync(path.dirname(output), { recursive: true });
  const error = await run([...linkFlags, `-Wl,--max-memory=${maxMemory}`, ...files.map(objectOf), '-o', output]);
  if (error) fail(`linking ${output}: ${error}`);
}

async function main() {
  fs.mkdirSync(path.join(buildDir, 'obj'), { recursive: true });
  await compileAll([...core, ...checks]);
  const shipped = path.join(root, 'wasm', 'msgscan.wasm');
  await link(core, shipped, shippedMemory);
  fs.chmodSync(shipped, 0o644); // data, not a program
  await link([...core, ...checks], path.join(buildDir, 'checks.wasm'), checksMemory);
  console.error(`build-wasm: ${path.relative(root, shipped)}: ${fs.statSync(shipped).size} bytes`);
  await writeBrowserEntry();
}

// wasm/browser.mjs, the package's "browser" entry (scripts/browser-bundle.js).
async function writeBrowserEntry() {
  const outfile = path.join(root, 'wasm', 'browser.mjs');
  try {
    await require('./browser-bundle.js').bundleBrowserEntry(outfile);
  } catch (error) {
    fail(`${path.relative(root, outfile)}: ${error.message}`);
  }
  console.error(`build-wasm: ${path.relative(root, outfile)}: ${fs.statSync(outfile).size} bytes`);
}

main();

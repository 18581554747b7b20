#!/usr/bin/env node
'use strict';
// Builds the WebAssembly build of the scanner: wasm/msgscan.wasm, which the package ships and
// loads where no native module does (lib/wasm.js), and build/wasm/checks.wasm, the same core with
// the test entry points of test/wasm/ that hold its SIMD128 code against the plain loops, in a
// memory small enough for tests to exhaust.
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
const core = [...sources('util'), ...sources('parser'), ...sources('catalog'), ...sources('usage'), ...sources('wasm')];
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
  writeBrowserEntry(fs.readFileSync(shipped));
}

// wasm/browser.mjs, the package's "browser" entry: scanJson and scanCatalog over the module, whose
// bytes it holds as base64, so that a bundler or a page needs no second file. It carries
// lib/scan.js, lib/catalog.js and what they need in a small module table, with stand-ins for the
// few Node.js parts they name (of which the text scans reach only the type test and the text of
// an argument error). Each is named as the files that load it name it; no two names clash.
function writeBrowserEntry(bytes) {
  const modules = {
    './scan': 'lib/scan.js',
    './catalog': 'lib/catalog.js',
    './invalid_arg': 'lib/invalid_arg.js',
    './wasm_scan': 'lib/wasm_scan.js',
    './placeholders': 'lib/placeholders/index.js',
    './icu': 'lib/placeholders/icu.js',
    './i18next': 'lib/placeholders/i18next.js',
    './vue': 'lib/placeholders/vue.js',
    './messages': 'lib/placeholders/messages.js',
  };
  const table = Object.entries(modules)
    .map(([name, file]) => {
      return `  ${JSON.stringify(name)}: function (module, exports, require) {\n${fs.readFileSync(path.join(root, file), 'utf8')}\n  },`;
    })
    .join('\n');
  const text = `// Generated by scripts/build-wasm.js: msgscan's scanJson and scanCatalog in a browser, over its
// WebAssembly build.
const stubs = {
  'node:util': { types: { isUint8Array: (value) => value instanceof Uint8Array }, inspect: (value) => String(value) },
  'node:buffer': { constants: { MAX_STRING_LENGTH: 2 ** 29 - 24 } },
  './read_file': {},
};
const sources = {
${table}
};
const loaded = {};
function require(name) {
  if (name in stubs) return stubs[name];
  if (!(name in loaded)) {
    const module = { exports: {} };
    loaded[name] = module;
    sources[name](module, module.exports, require);
  }
  return loaded[name].exports;
}
const wasm = Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0));
const scan = require('./wasm_scan').makeWasmScan(wasm);
const { scanJson } = require('./scan').makeScanners(scan);
const { scanCatalog } = require('./catalog').makeCatalogScanners(scan);
export { scanJson, scanCatalog };
export default { scanJson, scanCatalog };
`;
  fs.writeFileSync(path.join(root, 'wasm', 'browser.mjs'), text);
}

main();

#!/usr/bin/env node
'use strict';
// Builds the native module from source, offline: CMake configures the repository into
// build/addon and writes build/Release/msgscan.node. Run by `npm install` / `npm ci`.
//   node scripts/build.js

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const buildDir = path.join(root, 'build', 'addon');
const output = path.join(root, 'build', 'Release', 'msgscan.node');
const prerequisites =
  'Building msgscan from source needs CMake 3.25 or later, a C++20 compiler (g++ 12 or ' +
  'clang 14), mimalloc and simdjson (Debian: apt-get install cmake g++ libmimalloc-dev ' +
  'libsimdjson-dev).';

function fail(message) {
  console.error(`msgscan: ${message}`);
  process.exit(1);
}

function onPath(command) {
  return !spawnSync(command, ['--version'], { stdio: 'ignore' }).error;
}

function nodeApiHeaders() {
  try {
    return require(require.resolve('node-api-headers', { paths: [root] })).include_dir;
  } catch {
    return fail('the package node-api-headers is missing; install the dependencies first.');
  }
}

// A build directory configured from another checkout cannot be reused: CMake refuses it.
function dropForeignCache() {
  const cache = path.join(buildDir, 'CMakeCache.txt');
  if (!fs.existsSync(cache)) return;
  const home = /^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$/m.exec(fs.readFileSync(cache, 'utf8'));
  if (home && path.resolve(home[1]) !== root) fs.rmSync(buildDir, { recursive: true, force: true });
}

function run(args, what) {
  const result = spawnSync('cmake', args, { cwd: root, encoding: 'utf8' });
  if (result.status === 0) return;
  const log = `${result.stdout ?? ''}${result.stderr ?? ''}`;
  process.stderr.write(log);
  let hint = prerequisites;
  if (/CMAKE_CXX_COMPILER|No CMAKE_CXX_COMPILER/.test(log)) {
    hint = `no working C++ compiler was found. ${prerequisites}`;
  } else if (/mimalloc/i.test(log)) {
    hint = `mimalloc was not found. ${prerequisites}`;
  } else if (/simdjson/i.test(log)) {
    hint = `simdjson was not found. ${prerequisites}`;
  }
  fail(`${what} failed. ${hint}`);
}

if (!onPath('cmake')) fail(`cmake was not found on PATH. ${prerequisites}`);
const compilers = process.env.CXX ? [] : ['c++', 'g++', 'clang++'];
if (compilers.length > 0 && !compilers.some(onPath)) {
  fail(`no C++ compiler was found on PATH (tried ${compilers.join(', ')}). ${prerequisites}`);
}

dropForeignCache();
run(
  [
    '-S', root,
    '-B', buildDir,
    '-DCMAKE_BUILD_TYPE=Release',
    '-DMSGSCAN_ADDON=ON',
    '-DMSGSCAN_TESTS=OFF',
    `-DNODE_API_HEADERS_DIR=${nodeApiHeaders()}`,
    `-DMSGSCAN_ADDON_OUTPUT_DIR=${path.dirname(output)}`,
  ],
  'configuring the native build',
);
run(['--build', buildDir, '--target', 'msgscan', '--parallel', '2'], 'building the native module');
if (!fs.existsSync(output)) fail(`the build finished but ${path.relative(root, output)} is missing.`);

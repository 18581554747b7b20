#!/usr/bin/env node
'use strict';
// Builds the native module from source, offline: CMake configures the repository into
// build/addon and writes build/Release/msgscan.node, which lib/native.js loads before any
// prebuilt binary. Nothing runs it at install time (the package has no install script, so every
// package manager installs it without asking to approve a build); run it by hand:
//   npm run build                                 in a clone (npm test and npm run bench run it too)
//   node node_modules/msgscan/scripts/build.js    in a project that has msgscan installed
// A source build needs CMake 3.20 or later, make and a C and C++20 compiler; when one of them is
// missing it fails with one line that names what is missing. The Node-API headers come from the
// node-api-headers package where it resolves (a clone's devDependency), else from the running
// Node.js's include/node, as official binaries ship it. scripts/prebuild.js builds the shipped
// binaries with buildAddon() below.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const needs = 'building msgscan from source needs CMake 3.20 or later, make and a C and C++20 compiler (Debian, Ubuntu: apt-get install cmake make g++)';
const minimumCmake = [3, 20];

function fail(message) {
  console.error(`msgscan: ${message}`);
  process.exit(1);
}

function versionOf(command) {
  const r = spawnSync(command, ['--version'], { encoding: 'utf8' });
  return r.error ? null : `${r.stdout ?? ''}`;
}

// What a source build lacks on this machine, by the names a user would install.
function missingTools() {
  const missing = [];
  const cmake = versionOf('cmake');
  const [major, minor] = (/cmake version (\d+)\.(\d+)/.exec(cmake ?? '') ?? []).slice(1).map(Number);
  if (cmake === null) missing.push('cmake');
  else if (major < minimumCmake[0] || (major === minimumCmake[0] && minor < minimumCmake[1])) {
    missing.push(`cmake 3.20 or later (found ${major}.${minor})`);
  }
  if (!process.env.CMAKE_GENERATOR && versionOf('make') === null) missing.push('make');
  // CC and CXX name the compilers when set (their first word: `ccache g++` is ccache).
  const present = (variable, candidates) =>
    (process.env[variable] ? [process.env[variable].split(' ')[0]] : candidates).some((c) => versionOf(c) !== null);
  if (!present('CXX', ['c++', 'g++', 'clang++'])) missing.push('a C++ compiler (c++, g++ or clang++)');
  if (!present('CC', ['cc', 'gcc', 'clang'])) missing.push('a C compiler (cc, gcc or clang)');
  return missing;
}

// Where official Node.js binaries ship the Node-API headers: include/node beside bin/.
const ownHeaders = (execPath) => path.resolve(path.dirname(execPath), '..', 'include', 'node');

// The directory holding node_api.h, or null: the node-api-headers package where it resolves from
// one of `paths` (a clone has it as a devDependency; a project may add it), else the running
// Node.js's own headers.
function findNodeApiHeaders({ paths = [root, process.cwd()], execPath = process.execPath } = {}) {
  for (const from of paths) {
    try {
      return require(require.resolve('node-api-headers', { paths: [from] })).include_dir;
    } catch (error) {
      if (error.code !== 'MODULE_NOT_FOUND') throw error;
    }
  }
  const own = ownHeaders(execPath);
  return fs.existsSync(path.join(own, 'node_api.h')) ? own : null;
}

function nodeApiHeaders() {
  return (
    findNodeApiHeaders() ??
    fail(
      `building msgscan from source needs the Node-API headers, and this Node.js has none in ${ownHeaders(process.execPath)}; ` +
        'install them with `npm install --no-save node-api-headers` in this project and run the build again.',
    )
  );
}

// A build directory configured from another checkout cannot be reused: CMake refuses it.
function dropForeignCache(buildDir) {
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
  const compiler = /CMAKE_CXX_COMPILER|CMAKE_C_COMPILER|is not able to compile/.test(log) ? ': the C or C++ compiler does not work' : '';
  fail(`${what} failed${compiler} (the log is above); ${needs}.`);
}

// Configures and builds msgscan.node into outputDir. `cmakeArgs` add to the configuration (a
// toolchain file, say).
function buildAddon({ buildDir = path.join(root, 'build', 'addon'), outputDir = path.join(root, 'build', 'Release'), cmakeArgs = [] } = {}) {
  const missing = missingTools();
  if (missing.length > 0) fail(`${needs}; missing here: ${missing.join(', ')}.`);
  dropForeignCache(buildDir);
  run(
    [
      '-S', root,
      '-B', buildDir,
      '-DCMAKE_BUILD_TYPE=Release',
      '-DMSGSCAN_ADDON=ON',
      '-DMSGSCAN_TESTS=OFF',
      `-DNODE_API_HEADERS_DIR=${nodeApiHeaders()}`,
      `-DMSGSCAN_ADDON_OUTPUT_DIR=${outputDir}`,
      ...cmakeArgs,
    ],
    'configuring the native build',
  );
  const jobs = String(Math.min(os.cpus().length || 1, 8));
  run(['--build', buildDir, '--target', 'msgscan', '--parallel', jobs], 'building the native module');
  const output = path.join(outputDir, 'msgscan.node');
  if (!fs.existsSync(output)) fail(`the build finished but ${output} is missing.`);
  return output;
}

if (require.main === module) {
  const output = buildAddon();
  console.log(`msgscan: built ${path.relative(process.cwd(), output) || output}`);
}

module.exports = { buildAddon, findNodeApiHeaders };

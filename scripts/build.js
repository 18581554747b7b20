#!/usr/bin/env node
'use strict';
// Builds the native module from source, offline: CMake configures the repository into
// build/addon and writes build/Release/msgscan.node.
//   node scripts/build.js                    build from source (a clone's `npm install`, npm test)
//   node scripts/build.js --if-no-prebuild   the package's install step: nothing to do when the
//                                            prebuilt binary for this platform loads
// A source build needs CMake 3.20 or later, make and a C and C++20 compiler; when one of them is
// missing it fails with one line that names what is missing. scripts/prebuild.js builds the
// shipped binaries with buildAddon() below.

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

function nodeApiHeaders() {
  try {
    return require(require.resolve('node-api-headers', { paths: [root] })).include_dir;
  } catch {
    return fail('the package node-api-headers is missing; install the dependencies first.');
  }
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
// toolchain file, say). `why` says why it is built, for the one line of a failure.
function buildAddon({ buildDir = path.join(root, 'build', 'addon'), outputDir = path.join(root, 'build', 'Release'), cmakeArgs = [], why = null } = {}) {
  const missing = missingTools();
  if (missing.length > 0) fail(`${why ? `${why}, and ` : ''}${needs}; missing here: ${missing.join(', ')}.`);
  if (why) console.error(`msgscan: ${why}: building it from source.`);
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

// The prebuilt binary that fits this platform, if it loads here (an older C library than it was
// built for, say, makes it fail): { file } or { why } it cannot be used.
function loadablePrebuild() {
  process.env.PREBUILDS_ONLY = '1'; // node-gyp-build reads it when loaded: skip local builds
  let file;
  try {
    file = require('node-gyp-build').resolve(root);
  } catch {
    // node-gyp-build takes the architecture from npm's setting where there is one
    return { why: `no prebuilt binary fits ${process.platform}-${process.env.npm_config_arch || process.arch}` };
  }
  try {
    require(file);
    return { file };
  } catch (error) {
    return { why: `the prebuilt binary ${path.relative(root, file)} does not load here (${error.message.split('\n')[0]})` };
  }
}

if (require.main === module) {
  // In a clone (.git beside package.json) the install step always builds the sources at hand.
  const installing = process.argv.includes('--if-no-prebuild') && !fs.existsSync(path.join(root, '.git'));
  const prebuilt = installing ? loadablePrebuild() : {};
  if (prebuilt.file) console.log(`msgscan: using the prebuilt binary ${path.relative(root, prebuilt.file)}`);
  else buildAddon({ why: prebuilt.why });
}

module.exports = { buildAddon };

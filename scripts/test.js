#!/usr/bin/env node
'use strict';
// The whole test suite (`npm test`): the native tests through ctest, the test addon, the
// WebAssembly build, every test/**/*.test.js and *.test.mjs with node's test runner, the suites
// of scanJson, scanJsonFile, scanCatalog and scanCatalogFile once more on the WebAssembly build
// (MSGSCAN_FORCE_WASM=1), the type test, and the package's
// checks (publint --strict, and arethetypeswrong on the packed package). Runs every step
// whose prerequisites were built and exits non-zero if any step failed.
//   node scripts/test.js
// MSGSCAN_NATIVE_BUILD_DIR overrides the native tests' build directory (default build/native).

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const nativeDir = path.resolve(root, process.env.MSGSCAN_NATIVE_BUILD_DIR || 'build/native');
const testAddonDir = path.join(root, 'build', 'test-addon');
const jobs = '2';

const failures = [];

function step(name, command, args, env = {}) {
  const shownEnv = Object.entries(env).map(([key, value]) => `${key}=${value} `).join('');
  console.log(`\n== ${name}: ${shownEnv}${[command, ...args].join(' ')}`);
  const result = spawnSync(command, args, { cwd: root, stdio: 'inherit', env: { ...process.env, ...env } });
  const ok = result.status === 0;
  if (!ok) failures.push(name);
  return ok;
}

function testFiles(dir) {
  const found = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name !== 'node_modules' && entry.name !== 'fixtures') found.push(...testFiles(full));
    } else if (/\.test\.m?js$/.test(entry.name)) {
      found.push(path.relative(root, full));
    }
  }
  return found.sort();
}

const headers = require(require.resolve('node-api-headers', { paths: [root] })).include_dir;

if (
  step('configure native tests', 'cmake', ['-S', '.', '-B', nativeDir, '-DMSGSCAN_TESTS=ON']) &&
  step('build native tests', 'cmake', ['--build', nativeDir, '--parallel', jobs])
) {
  step('native tests', 'ctest', ['--test-dir', nativeDir, '--output-on-failure', '-j', jobs]);
}

const addonBuilt =
  step('build module', 'node', ['scripts/build.js']) &&
  step('configure test addon', 'cmake', [
    '-S', '.',
    '-B', testAddonDir,
    '-DCMAKE_BUILD_TYPE=Release',
    '-DMSGSCAN_ADDON=ON',
    '-DMSGSCAN_TEST_ADDON=ON',
    '-DMSGSCAN_TESTS=OFF',
    `-DNODE_API_HEADERS_DIR=${headers}`,
    // The shipped module is scripts/build.js's to write; this tree writes only its test addon.
    `-DMSGSCAN_ADDON_OUTPUT_DIR=${path.join(testAddonDir, 'unused')}`,
  ]) &&
  step('build test addon', 'cmake', ['--build', testAddonDir, '--target', 'msgscan_test', 'foreign_addon', '--parallel', jobs]);

const wasmBuilt = step('build WebAssembly module', process.execPath, ['scripts/build-wasm.js']);

// The suites of the scans that the WebAssembly build serves (and of the checks and the command
// line built on them); those of the native module's own functions (parseJson, Message, its faults
// and workers) are not run on it.
const wasmSuites = [
  'test/api/scan.test.js',
  'test/api/catalog.test.js',
  'test/api/read_file.test.js',
  'test/api/contract.test.js',
  'test/compare/compare.test.js',
  'test/placeholders/syntaxes.test.js',
  'test/cli/cli.test.js',
  'test/cli/checks.test.js',
  'test/cli/hostile.test.js',
  'test/cli/usage.test.js',
  'test/edits/model.test.js',
  'test/edits/operations.test.js',
  'test/diagnostics/messages.test.js',
  'test/diagnostics/reader_words.test.js',
  'test/json/structure.test.js',
];

if (addonBuilt) {
  step('JavaScript tests', process.execPath, ['--test', ...testFiles(path.join(root, 'test'))]);
  if (wasmBuilt) {
    step('JavaScript tests on the WebAssembly build', process.execPath, ['--test', ...wasmSuites], { MSGSCAN_FORCE_WASM: '1' });
  }
  step('type test', process.execPath, [
    path.join(root, 'node_modules', 'typescript', 'bin', 'tsc'),
    '--noEmit',
    '-p',
    'test/napi',
  ]);
}

// The package as published (both pack it, which builds the prebuilt binaries).
function bin(name, command) {
  const dir = path.join(root, 'node_modules', name);
  return path.join(dir, require(path.join(dir, 'package.json')).bin[command]);
}
step('package lint', process.execPath, [bin('publint', 'publint'), '--strict']);
step('package types', process.execPath, [bin('@arethetypeswrong/cli', 'attw'), '--pack', '.']);

if (failures.length > 0) {
  console.error(`\nFailed: ${failures.join(', ')}`);
  process.exit(1);
}
console.log('\nAll test steps passed.');

'use strict';
// Shared by the module's tests and drills: where the libraries are, reference entries for a
// catalogue, and child processes for what must not happen in the test process (aborts, stderr
// lines, a second registration). MSGSCAN_ADDON_DIR, when set, names the directory that holds both
// libraries (msgscan.node and msgscan_test.node), as lib/native.js reads it.

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { parse } = require('@humanwhocodes/momoa');
const { textPositions } = require('./text-positions.js');

const root = path.resolve(__dirname, '..', '..');
const addonDir = process.env.MSGSCAN_ADDON_DIR;
const addonPath = addonDir
  ? path.resolve(addonDir, 'msgscan.node')
  : path.join(root, 'build', 'Release', 'msgscan.node');
const testAddonPath = addonDir
  ? path.resolve(addonDir, 'msgscan_test.node')
  : path.join(root, 'build', 'test-addon', 'msgscan_test.node');
const corpusDir = path.resolve(root, '..', 'shared', 'corpus');
// Whether the package runs on its WebAssembly build here (lib/native.js).
const forcedWasm = process.env.MSGSCAN_FORCE_WASM === '1';

// Whether AddressSanitizer's runtime is in this process (preloaded, as the sanitizer drill does it;
// the processes a test starts inherit the preload).
const underSanitizer = (() => {
  try {
    return /\/lib(asan|clang_rt\.asan)[^/]*\.so/.test(fs.readFileSync('/proc/self/maps', 'utf8'));
  } catch {
    return false;
  }
})();

function loadTestAddon() {
  if (!fs.existsSync(testAddonPath)) {
    throw new Error(`${testAddonPath} is missing: npm test builds it (node scripts/test.js)`);
  }
  return require(testAddonPath);
}

// What the module must return for a well-formed catalogue: raw keys, decoded values, the line
// and byte column of each value's opening quote (for text with LF line ends).
function expectedEntries(text) {
  const { place } = textPositions(text);
  return parse(text).body.members.map(({ name, value }) => ({
    key: text.slice(name.loc.start.offset + 1, name.loc.end.offset - 1),
    value: value.value,
    ...place(value.loc.start.offset),
  }));
}

function plain(messages) {
  return messages.map(({ key, value, line, col }) => ({ key, value, line, col }));
}

function corpusFiles() {
  if (!fs.existsSync(corpusDir)) return [];
  return fs
    .readdirSync(corpusDir, { withFileTypes: true })
    .filter((entry) => entry.isDirectory())
    .flatMap((dir) =>
      fs
        .readdirSync(path.join(corpusDir, dir.name))
        .filter((name) => name.endsWith('.json'))
        .map((name) => path.join(corpusDir, dir.name, name)),
    );
}

function tempDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-test-'));
}

// Runs `script` in a new node process (CommonJS, with the paths above as constants; `args`
// become process.argv[1...]).
function runNode(script, { args = [], ...options } = {}) {
  const prelude = `const addonPath = ${JSON.stringify(addonPath)};
const testAddonPath = ${JSON.stringify(testAddonPath)};\n`;
  return spawnSync(process.execPath, ['-e', prelude + script, ...args], { encoding: 'utf8', ...options });
}

module.exports = {
  root,
  addonPath,
  forcedWasm,
  testAddonPath,
  underSanitizer,
  loadTestAddon,
  expectedEntries,
  plain,
  corpusFiles,
  tempDir,
  runNode,
};

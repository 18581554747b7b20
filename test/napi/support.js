'use strict';
// Shared by the module's tests: where the libraries are, reference entries for a catalogue, and
// child processes for what must not happen in the test process (aborts, stderr lines, a second
// registration).

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { parse } = require('@humanwhocodes/momoa');

const root = path.resolve(__dirname, '..', '..');
const addonPath = path.join(root, 'build', 'Release', 'msgscan.node');
const testAddonPath = path.join(root, 'build', 'test-addon', 'msgscan_test.node');
const corpusDir = path.resolve(root, '..', 'shared', 'corpus');

function loadTestAddon() {
  if (!fs.existsSync(testAddonPath)) {
    throw new Error(`${testAddonPath} is missing: npm test builds it (node scripts/test.js)`);
  }
  return require(testAddonPath);
}

// What the module must return for a well-formed catalogue: raw keys, decoded values, the line
// and byte column of each value's opening quote (for text with LF line ends).
function expectedEntries(text) {
  return parse(text).body.members.map(({ name, value }) => {
    const offset = value.loc.start.offset;
    const lineStart = text.lastIndexOf('\n', offset - 1) + 1;
    return {
      key: text.slice(name.loc.start.offset + 1, name.loc.end.offset - 1),
      value: value.value,
      line: value.loc.start.line,
      col: Buffer.byteLength(text.slice(lineStart, offset)) + 1,
    };
  });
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
  testAddonPath,
  loadTestAddon,
  expectedEntries,
  plain,
  corpusFiles,
  tempDir,
  runNode,
};

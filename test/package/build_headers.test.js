'use strict';
// Where a source build takes its Node-API headers from. node-api-headers is a devDependency, so
// an installed msgscan has it only when the project added it; official Node.js binaries ship the
// same headers in include/node beside bin/, which the build falls back to.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { findNodeApiHeaders } = require('../../scripts/build.js');

const repoRoot = path.resolve(__dirname, '..', '..');

// A directory laid out as a Node.js install: bin/node, and include/node/node_api.h when `headers`.
function nodeInstall(dir, { headers }) {
  fs.mkdirSync(path.join(dir, 'bin'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'bin', 'node'), '');
  fs.mkdirSync(path.join(dir, 'include', 'node'), { recursive: true });
  if (headers) fs.writeFileSync(path.join(dir, 'include', 'node', 'node_api.h'), '');
  return path.join(dir, 'bin', 'node');
}

test('the headers come from node-api-headers, else the running Node.js, else nowhere', (t) => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'msgscan-headers-'));
  t.after(() => fs.rmSync(tmp, { recursive: true, force: true }));
  const withHeaders = nodeInstall(path.join(tmp, 'full'), { headers: true });
  const withoutHeaders = nodeInstall(path.join(tmp, 'bare'), { headers: false });
  const nothingHere = path.join(tmp, 'project');
  fs.mkdirSync(nothingHere);
  const { include_dir: packaged } = require(require.resolve('node-api-headers', { paths: [repoRoot] }));

  const cases = [
    { what: 'the package resolves', paths: [repoRoot], execPath: withHeaders, found: packaged },
    { what: 'from a later path (the project)', paths: [nothingHere, repoRoot], execPath: withoutHeaders, found: packaged },
    { what: 'the running Node.js has them', paths: [nothingHere], execPath: withHeaders, found: path.join(tmp, 'full', 'include', 'node') },
    { what: 'include/node without node_api.h', paths: [nothingHere], execPath: withoutHeaders, found: null },
  ];
  for (const { what, paths, execPath, found } of cases) {
    assert.equal(findNodeApiHeaders({ paths, execPath }), found, what);
  }
});

'use strict';
// eslint.d.ts and eslint.d.mts compile as a project uses them: imported from an ES module and
// required from CommonJS, through the package's own `msgscan/eslint` subpath.

const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const TSC = path.resolve(__dirname, '..', '..', 'node_modules', 'typescript', 'bin', 'tsc');

test('the declarations type-check from ESM and CommonJS', () => {
  const r = spawnSync(process.execPath, [TSC, '-p', path.join(__dirname, 'types')], { encoding: 'utf8' });
  assert.strictEqual(r.status, 0, r.stdout + r.stderr);
});

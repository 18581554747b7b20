'use strict';
// Memory of one parse: test/support/memory.js measures each kind of parse in a process of its own.

const { spawnSync } = require('child_process');

const measurer = require.resolve('../test/support/memory.js');

// One row per kind of parse, as memory.js reports it.
function measureMemory(file, haveModule) {
  const kinds = ['baseline', 'JSON.parse', 'JSON.parse+entries'];
  if (haveModule) kinds.splice(1, 0, 'parseJson', 'parseJsonFile', 'scanJson', 'scanJsonFile');
  const rows = [];
  for (const what of kinds) {
    const child = spawnSync(process.execPath, ['--expose-gc', measurer, what, file], { encoding: 'utf8' });
    if (child.status !== 0) throw new Error(`memory ${what}: ${child.stderr || child.status}`);
    rows.push(JSON.parse(child.stdout));
  }
  return rows;
}

module.exports = { measureMemory };

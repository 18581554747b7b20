'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { test } = require('node:test');
const { addonPath, root } = require('./support.js');

test('exports are parseJson, parseJsonFile and Message, in that order, with their names', () => {
  const msgscan = require(addonPath);
  assert.deepEqual(Reflect.ownKeys(msgscan), ['parseJson', 'parseJsonFile', 'Message']);
  assert.equal(msgscan.parseJson.name, 'parseJson');
  assert.equal(msgscan.parseJsonFile.name, 'parseJsonFile');
  assert.equal(msgscan.Message.name, 'Message');
  assert.equal(require(root), msgscan, 'index.js hands out the library itself');
});

test('the library exports exactly one dynamic symbol, the module entry point', () => {
  const symbols = execFileSync('nm', ['-D', '--defined-only', addonPath], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((line) => line.split(/\s+/).pop());
  assert.deepEqual(symbols, ['napi_register_module_v1']);
});

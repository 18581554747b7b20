'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { test } = require('node:test');
const { addonPath, root } = require('./support.js');

test('the library exports parseJson, parseJsonFile and Message first, in that order', () => {
  const msgscan = require(addonPath);
  assert.deepEqual(Reflect.ownKeys(msgscan), [
    'parseJson',
    'parseJsonFile',
    'Message',
    'scanTextSpans',
    'scanUtf8Spans',
  ]);
  for (const name of Reflect.ownKeys(msgscan)) assert.equal(msgscan[name].name, name);
  const entry = require(root);
  assert.deepEqual(Object.keys(entry), ['parseJson', 'parseJsonFile', 'Message', 'scanJson', 'scanJsonFile']);
  for (const name of ['parseJson', 'parseJsonFile', 'Message']) assert.equal(entry[name], msgscan[name]);
});

test('the library exports exactly one dynamic symbol, the module entry point', () => {
  const symbols = execFileSync('nm', ['-D', '--defined-only', addonPath], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((line) => line.split(/\s+/).pop());
  assert.deepEqual(symbols, ['napi_register_module_v1']);
});

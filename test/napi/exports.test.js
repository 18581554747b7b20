'use strict';
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { addonPath, root, tempDir } = require('../support/common.js');

test('the library exports parseJson, parseJsonFile and Message first, in that order', () => {
  const msgscan = require(addonPath);
  assert.deepEqual(Reflect.ownKeys(msgscan), [
    'parseJson',
    'parseJsonFile',
    'Message',
    'scanTextSpans',
    'scanUtf8Spans',
    'problemReasons',
    'scanCatalogText',
    'scanCatalogUtf8',
    'catalogProblemReasons',
    'catalogLayouts',
    'scanUsages',
    'readStructure',
    'recordSchema',
  ]);
  for (const name of Reflect.ownKeys(msgscan)) {
    if (typeof msgscan[name] === 'function') assert.equal(msgscan[name].name, name);
  }
  const entry = require(root);
  assert.deepEqual(Object.keys(entry), [
    'parseJson',
    'parseJsonFile',
    'Message',
    'scanJson',
    'scanJsonFile',
    'scanCatalog',
    'scanCatalogFile',
    'compareCatalogs',
    'compareDirectories',
    'setMessage',
    'removeMessage',
    'renameMessage',
    'sortCatalog',
    'removeDuplicates',
    'applyEdits',
    'findKeyUsages',
    'readIcu',
    'readI18next',
    'readVue',
    'readMessages',
    'setMessages',
    'removeMessages',
  ]);
  for (const name of ['parseJson', 'parseJsonFile', 'Message']) assert.equal(entry[name], msgscan[name]);
});

test('the library exports exactly one dynamic symbol, the module entry point', () => {
  const symbols = execFileSync('nm', ['-D', '--defined-only', addonPath], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((line) => line.split(/\s+/).pop());
  assert.deepEqual(symbols, ['napi_register_module_v1']);
});

test('MSGSCAN_ADDON_DIR names the one directory the package loads msgscan.node from', (t) => {
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const load = () =>
    spawnSync(
      process.execPath,
      ['-e', `require(${JSON.stringify(root)}); console.log(Object.keys(require.cache).filter((f) => f.endsWith('.node')).join())`],
      { encoding: 'utf8', env: { ...process.env, MSGSCAN_ADDON_DIR: dir } },
    );
  const file = path.join(dir, 'msgscan.node');
  const missing = load();
  assert.notEqual(missing.status, 0);
  assert.ok(missing.stderr.includes(`msgscan: MSGSCAN_ADDON_DIR is ${dir}, but ${file} does not exist.`), missing.stderr);

  fs.copyFileSync(addonPath, file);
  const found = load();
  assert.equal(found.status, 0, found.stderr);
  assert.equal(found.stdout, `${file}\n`);
});

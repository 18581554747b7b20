import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import msgscan, { Message, compareCatalogs, parseJson, parseJsonFile, scanCatalog, scanCatalogFile } from 'msgscan';

test('the ESM entry gives the CommonJS module by name, named and default', () => {
  const required = createRequire(import.meta.url)('msgscan');
  assert.equal(msgscan, required);
  assert.equal(parseJson, required.parseJson);
  assert.equal(parseJsonFile, required.parseJsonFile);
  assert.equal(Message, required.Message);
  assert.equal(scanCatalog, required.scanCatalog);
  assert.equal(scanCatalogFile, required.scanCatalogFile);
  assert.equal(compareCatalogs, required.compareCatalogs);
  assert.ok(parseJson('{"a":"b"}')[0] instanceof Message);
});

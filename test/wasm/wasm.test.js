'use strict';
// The WebAssembly build against the native module, by their records as lib/record.js reads them
// (every number of the entries or messages, the decoded texts, replaced, the problems), and how the package comes to
// load it.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { addonPath, corpusFiles, root, tempDir } = require('../support/common.js');
const { hostileTexts } = require('../support/hostile-texts.js');

const wasmFile = path.join(root, 'wasm', 'msgscan.wasm');
const skip = !fs.existsSync(wasmFile) && `${wasmFile} is missing: node scripts/build-wasm.js builds it`;

const { makeRecordReader } = require('../../lib/record.js');
const { plainRecord } = require('../support/record.js');

test('the WebAssembly scan gives every number the native scan gives, over hostile texts and real catalogues', { skip }, () => {
  const native = require(addonPath);
  const wasm = require('../../lib/wasm.js');
  const wasmReader = makeRecordReader(wasm.recordSchema);
  const nativeReader = makeRecordReader(native.recordSchema);
  assert.deepEqual(wasmReader.schema, nativeReader.schema);
  // The record, and the text a scan of bytes makes after it.
  const wasmRaw = (parts) => ({ record: plainRecord(wasmReader, parts), text: parts[2] });
  const raw = (parts) => ({ record: plainRecord(nativeReader, parts), text: parts[2] });
  const texts = [...hostileTexts({ count: 3000, seed: 7 })].map(({ text }) => text);
  // Long runs between needles and escapes, so that the vector paths are taken.
  texts.push(`{${Array.from({ length: 300 }, (_, i) => `"${'k'.repeat(i % 70)}${i}": "${'v'.repeat(i)}\\n${'é'.repeat(i % 40)}\\u00e9"`).join(',\n')}}`);
  for (const text of texts) {
    assert.deepEqual(wasmRaw(wasm.scanTextSpans(text)), raw(native.scanTextSpans(text)), JSON.stringify(text));
    const bytes = Buffer.from(text, 'utf8');
    if (bytes.toString('utf8') === text) {
      assert.deepEqual(wasmRaw(wasm.scanUtf8Spans(bytes)), raw(native.scanUtf8Spans(bytes)), JSON.stringify(text));
    }
  }
  for (const file of corpusFiles()) {
    const bytes = fs.readFileSync(file);
    assert.deepEqual(wasmRaw(wasm.scanUtf8Spans(bytes)), raw(native.scanUtf8Spans(bytes)), file);
    const text = bytes.toString('utf8');
    assert.deepEqual(wasmRaw(wasm.scanTextSpans(text)), raw(native.scanTextSpans(text)), file);
  }
});

test('the WebAssembly catalogue scan gives every number the native one gives, in each layout', { skip }, () => {
  const native = require(addonPath);
  const wasm = require('../../lib/wasm.js');
  const wasmReader = makeRecordReader(wasm.recordSchema);
  const nativeReader = makeRecordReader(native.recordSchema);
  // The record, and the text a scan of bytes makes after it.
  const textPart = 1 + nativeReader.layout('catalog').runNames.length;
  const wasmResult = (parts) => ({ record: plainRecord(wasmReader, parts), text: parts[textPart] });
  const plainResult = (parts) => ({ record: plainRecord(nativeReader, parts), text: parts[textPart] });
  const texts = [...hostileTexts({ count: 1500, seed: 5 })].map(({ text }) => text);
  texts.push(
    '{"a":{"b":"c\\n","d":["x","\\u00e9"]},"a":"dup","@@locale":"de","e":{"f":{"g":"h"}}}',
    '{"@@locale":"fr\\u00e9","title":"T","@title":{"description":"D\\n"},"@orphan":{}}',
    '{"greeting":{"message":"Hi \\"you\\"","description":"said"},"x\uD800":"lone"}',
  );
  for (const file of corpusFiles()) texts.push(fs.readFileSync(file, 'utf8'));
  for (const text of texts) {
    for (let layout = 0; layout <= 4; layout++) {
      for (const separator of ['.', '/\u00e9/']) {
        const what = `${JSON.stringify(text).slice(0, 200)} layout ${layout} separator ${separator}`;
        assert.deepEqual(wasmResult(wasm.scanCatalogText(text, layout, separator)), plainResult(native.scanCatalogText(text, layout, separator)), what);
        const bytes = Buffer.from(text, 'utf8');
        assert.deepEqual(wasmResult(wasm.scanCatalogUtf8(bytes, layout, separator)), plainResult(native.scanCatalogUtf8(bytes, layout, separator)), what);
      }
    }
  }
});

// A copy of the package without any native module: what a platform with no binary sees.
function packageWithoutNative(dir) {
  for (const entry of ['index.js', 'index.mjs', 'package.json', 'lib', 'wasm']) {
    fs.cpSync(path.join(root, entry), path.join(dir, entry), { recursive: true });
  }
  fs.symlinkSync(path.join(root, 'node_modules'), path.join(dir, 'node_modules'));
  return dir;
}

const probe = `
const m = require(process.argv[1]);
let native;
try { m.parseJson('{}'); native = true; } catch (e) { native = e.code; }
try { new m.Message(); } catch (e) { native += ' ' + e.code; }
console.log(JSON.stringify({ native, entries: m.scanJson('{"a":"b\\\\u0041"}'), file: m.scanJsonFile(process.argv[2]).length }));`;

test('where no native module loads, and under MSGSCAN_FORCE_WASM=1, the package runs on the WebAssembly build without a word', { skip }, (t) => {
  const dir = tempDir(t);
  const bare = packageWithoutNative(path.join(dir, 'bare'));
  const catalogue = path.join(dir, 'c.json');
  fs.writeFileSync(catalogue, '{"x":"y","z":"w"}');
  const { MSGSCAN_FORCE_WASM, MSGSCAN_ADDON_DIR, ...env } = process.env;
  const expected = { native: 'ERR_MSGSCAN_NO_NATIVE ERR_MSGSCAN_NO_NATIVE', entries: [{ key: 'a', value: 'bA', line: 1, col: 6 }], file: 2 };
  for (const [where, extra] of [[bare, {}], [root, { MSGSCAN_FORCE_WASM: '1' }]]) {
    const r = spawnSync(process.execPath, ['-e', probe, where, catalogue], { encoding: 'utf8', env: { ...env, ...extra } });
    assert.equal(r.status, 0, r.stderr);
    assert.equal(r.stderr, '', 'no warning');
    assert.deepEqual(JSON.parse(r.stdout), expected, where);
  }
  // And the package itself, here, on its native module.
  const native = spawnSync(process.execPath, ['-e', probe, root, catalogue], { encoding: 'utf8', env });
  assert.match(String(JSON.parse(native.stdout).native), /^true/, native.stderr);
});

// build/wasm/checks.wasm has the shipped module's exports in a memory of 64 MiB.
const checksFile = path.join(root, 'build', 'wasm', 'checks.wasm');

test('a text the module\'s memory cannot hold throws ERR_MEMORY_ALLOCATION_FAILED as the native module does, and the next scan runs', { skip: !fs.existsSync(checksFile) && `${checksFile} is missing` }, () => {
  const { makeWasmScan } = require('../../lib/wasm_scan.js');
  const scan = makeWasmScan(fs.readFileSync(checksFile));
  const reader = makeRecordReader(scan.recordSchema);
  const raw = (parts) => plainRecord(reader, parts);
  const small = '{"a":"b\\n"}';
  const expected = raw(scan.scanTextSpans(small));
  const text = (units) => `{"a":"${'x'.repeat(units)}"}`;
  // 40 M units need 80 MB for the copy alone; 20 M units fit, but the scan's own memory does not
  // (the module traps, and its instance is dropped). A file's bytes: 40 MB fit, the room the scan
  // reserves for their spans does not. Each fails in the native module's words.
  const cases = [
    ['no room for the text', () => scan.scanTextSpans(text(40e6))],
    ['no room for the scan', () => scan.scanTextSpans(text(20e6))],
    ['no room for the catalogue scan', () => scan.scanCatalogText(text(20e6), 0, '.')],
    ['no room for the spans of bytes', () => scan.scanUtf8Spans(Buffer.from(text(40e6)), () => '')],
  ];
  for (const [name, call] of cases) {
    assert.throws(call, (error) => {
      assert.deepEqual([error.constructor, error.code, error.message], [Error, 'ERR_MEMORY_ALLOCATION_FAILED', 'Failed to allocate memory'], name);
      return true;
    });
    assert.deepEqual(raw(scan.scanTextSpans(small)), expected, name);
  }
});

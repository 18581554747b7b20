'use strict';
// The result record (src/record/, lib/record.js): both builds write the same table and records
// that the one reader reads alike; every record is laid out as its header says; and the reader
// refuses what it cannot read by its table rather than misreading it.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { makeRecordReader, runTexts } = require('../../lib/record.js');
const { addonPath, root } = require('../support/common.js');
const { hostileTexts } = require('../support/hostile-texts.js');
const { plainRecord } = require('../support/record.js');

const wasmFile = path.join(root, 'wasm', 'msgscan.wasm');
const skip = !fs.existsSync(wasmFile) && `${wasmFile} is missing: node scripts/build-wasm.js builds it`;

const native = require(addonPath);
const nativeReader = makeRecordReader(native.recordSchema);

const texts = [
  '{}',
  '{"a":"b","c":"d\\ne","\\u00e9":"\\ud83d\\ude00 x"}',
  '{"a":"\\"q\\"","b":1}',
  '{"x\uD800":"lone \uDC00"}',
  `{${Array.from({ length: 200 }, (_, i) => `"k${i}":"${'é'.repeat(i % 9)}\\t${i}"`).join(',')}}`,
  '{"a":{"b":"c\\n","d":["x","\\u00e9"]},"a":"dup","@@locale":"de"}',
  '{"@@locale":"fr\\u00e9","title":"T","@title":{"description":"D\\n"},"@orphan":{}}',
  '{"greeting":{"message":"Hi \\"you\\"","description":"said"},"x\\uD800":"lone","y\\uD800":"z"}',
  // Keys enough for the native module to hand their run over in pieces, non-ASCII among them.
  `{"group\u00e9":{${Array.from({ length: 3000 }, (_, i) => `"section${i % 7}":{"name${i}":"v"}`).join(',')}}}`,
  ...[...hostileTexts({ count: 300, seed: 11 })].map(({ text }) => text),
];

// The usage reader's rules: a call whose first argument is the key, and one of a property.
const usageRules = 'call\tt\t\ncall\ti18n.t\t\ncall\tformat\tid';
const sources = ['t("a.b"); i18n.t(`x${y}`); format({ id: "\\u00e9\\n" }); t(\'\\uD800\')', 'const s = t("k\\u{1F600}") + t(name);'];

// Every scan of a build over `text`, as [name, parts]: the spans, the catalogue scan in
// automatic and nested layouts, the strict reader whole and stopped halfway, and the usage
// reader over the text and a few sources.
function scans(build, text) {
  const out = [['scanTextSpans', build.scanTextSpans(text)]];
  out.push(['scanCatalogText', build.scanCatalogText(text, 0, '.')]);
  out.push(['scanCatalogText nested', build.scanCatalogText(text, 2, '/\\u00e9/')]);
  const bytes = Buffer.from(text, 'utf8');
  if (bytes.toString('utf8') === text) {
    out.push(['scanUtf8Spans', build.scanUtf8Spans(bytes)]);
    out.push(['scanCatalogUtf8', build.scanCatalogUtf8(bytes, 0, '.')]);
  }
  out.push(['readStructure', build.readStructure(text, 0xffffffff, '.')]);
  out.push(['readStructure stopped', build.readStructure(text, text.length >> 1, '.')]);
  for (const source of [text, ...sources]) out.push(['scanUsages', build.scanUsages(source, usageRules)]);
  return out;
}

test('both builds give the same table, and records that read alike', { skip }, () => {
  const wasm = require('../../lib/wasm.js');
  const wasmReader = makeRecordReader(wasm.recordSchema);
  assert.deepEqual(wasmReader.schema, nativeReader.schema);
  for (const text of texts) {
    const theirs = scans(wasm, text);
    for (const [i, [name, parts]] of scans(native, text).entries()) {
      assert.deepEqual(plainRecord(wasmReader, theirs[i][1]), plainRecord(nativeReader, parts), `${name} ${JSON.stringify(text)}`);
    }
  }
});

// The layout the header promises: the descriptors right after the scalars, each section's rows
// and each run's ends after them and one after another in order, to the record's last word; a
// run's pieces make up its text.
function checkLayout(reader, parts, what) {
  const record = reader.read(parts);
  const { words } = record;
  const { header, section, run } = reader.schema;
  assert.equal(words[header.indexOf('words')], words.length, what);
  let next = header.length + record.kind.scalarNames.length + Object.keys(record.sections).length * section.length + Object.keys(record.runs).length * run.length;
  for (const { offset, stride, count } of Object.values(record.sections)) {
    assert.equal(offset, next, what);
    next += stride * count;
  }
  for (const name of Object.keys(record.runs)) {
    const { ends, count, text } = record.runs[name];
    assert.equal(ends, next, what);
    next += count;
    // (A run without ends is sliced by its rows' fields.)
    if (count > 0) assert.equal(runTexts(record, name).join(''), [text].flat().join(''), what);
  }
  assert.equal(next, words.length, what);
}

test('each record is laid out as its header and descriptors say', { skip }, () => {
  const wasm = require('../../lib/wasm.js');
  const wasmReader = makeRecordReader(wasm.recordSchema);
  for (const text of texts) {
    for (const [name, parts] of scans(native, text)) checkLayout(nativeReader, parts, `native ${name} ${JSON.stringify(text)}`);
    for (const [name, parts] of scans(wasm, text)) checkLayout(wasmReader, parts, `wasm ${name} ${JSON.stringify(text)}`);
  }
});

test('the reader refuses a record it cannot read by its table, and throws a failed one as its error', () => {
  const { schema } = nativeReader;
  const at = (name) => schema.header.indexOf(name);
  const parts = native.scanTextSpans('{"a":"b"}');
  const altered = (change) => {
    const words = parts[0].slice();
    change(words);
    return [words, ...parts.slice(1)];
  };
  const firstSection = schema.header.length + schema.kinds[0].scalars.length;
  const cases = [
    ['another version', (w) => (w[at('version')] += 1), /version/],
    ['another kind', (w) => (w[at('kind')] = schema.kinds.findIndex((k) => k.name === 'catalog')), /kind/],
    ['an unknown kind', (w) => (w[at('kind')] = 99), /kind/],
    ['another stride', (w) => (w[firstSection + schema.section.indexOf('stride')] += 1), /fields/],
    ['an unknown status', (w) => (w[at('status')] = schema.statuses.length), /status/],
  ];
  for (const [what, change, message] of cases) {
    assert.throws(() => nativeReader.read(altered(change), nativeReader.layout('spans')), message, what);
  }
  // A failed record holds nothing else; its error is the table's.
  schema.statuses.forEach(({ name, code, message }, status) => {
    if (status === 0) return;
    const failed = altered((w) => {
      w[at('status')] = status;
    });
    assert.throws(() => nativeReader.read(failed), (error) => error.message === message && error.code === code, name);
  });
  assert.equal(schema.statuses.find((s) => s.name === 'too-long').message, 'Text too long: offsets and columns are 32-bit numbers');
});

// Keys deeper than the top level come made natively within a bound (a key of at most 1,024
// bytes, twice the text's bytes in all) and are joined in JavaScript past it: either way they
// are the keys JSON.parse gives, on both builds.
test('keys made natively and keys joined past the bound are the same keys', { skip }, () => {
  const { walkCatalogue } = require('../../bench/catalog-contenders.js');
  const { makeCatalogScanners } = require('../../lib/catalog.js');
  const members = (count, prefix) => Array.from({ length: count }, (_, i) => `"${prefix}${i}":"v${i}"`).join(',');
  const name = (length) => 'n'.repeat(length - 1) + '\u00e9';
  const texts = [
    // Either side of the longest key made.
    ...[1020, 1021, 1023, 1024, 1025].map((length) => `{"${name(length - 3)}":{"k":"v","\\u00e9\\n":"w"}}`),
    // Keys that pass twice the text's bytes after the first few: the rest are joined.
    `{"${name(400)}":{"${name(500)}":{${members(300, '')}}}}`,
    // Arrays, escaped names and both kinds of message, made and joined, interleaved.
    `{"a":{"b\\u0041":["x",{"c":"y"}]},"${name(1100)}":{"d":"z","e":["q"]},"f":{"g":"h"}}`,
  ];
  for (const build of [native, require('../../lib/wasm.js')]) {
    const { scanCatalog } = makeCatalogScanners(build);
    for (const text of texts) {
      const expected = walkCatalogue(text).map(({ key, path }) => ({ key, path }));
      assert.deepEqual([...scanCatalog(text)].map(({ key, path }) => ({ key, path })), expected, text.slice(0, 80));
    }
  }
});

// A run longer than a piece (16,384 units) comes in pieces; every reader of one must read it
// whole. Decoded values and keys past that length, with and without non-Latin-1 characters.
test('runs long enough to come in pieces read as JSON.parse reads the text, on both builds', { skip }, () => {
  const { walkCatalogue } = require('../../bench/catalog-contenders.js');
  const { makeCatalogScanners } = require('../../lib/catalog.js');
  const { makeScanners } = require('../../lib/scan.js');
  const flat = (wide) => `{${Array.from({ length: 3000 }, (_, i) => `"k${i}":"v\\n${(wide ? '\u4e16' : 'é').repeat(i % 9)}${i}"`).join(',')}}`;
  const nested = (wide) => `{"g${wide ? '\u4e16' : ''}":{${Array.from({ length: 3000 }, (_, i) => `"s${i % 7}x${i}":{"n\\u00e9${i}":"v${i}"}`).join(',')}}}`;
  for (const build of [native, require('../../lib/wasm.js')]) {
    const { scanJson } = makeScanners(build);
    const { scanCatalog } = makeCatalogScanners(build);
    for (const wide of [false, true]) {
      const text = flat(wide);
      assert.deepEqual(scanJson(text).map(({ key, value }) => [key, value]), Object.entries(JSON.parse(text)), `scanJson wide ${wide}`);
      for (const t of [text, nested(wide)]) {
        const expected = walkCatalogue(t).map(({ key, value }) => [key, value]);
        assert.deepEqual([...scanCatalog(t)].map(({ key, value }) => [key, value]), expected, `scanCatalog wide ${wide}`);
      }
    }
  }
});

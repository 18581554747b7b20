'use strict';
// Exhausted memory on the scan paths (scanTextSpans, scanUtf8Spans, scanCatalogText,
// scanCatalogUtf8, and scanJson / scanJsonFile / scanCatalog over them) is a thrown Error with Node's code for it, never the end of the process: each
// fallible allocation of a scan is failed in turn through the test addon, and the real thing is
// run in a child process under a memory limit.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { afterEach, test } = require('node:test');
const { loadTestAddon, root, tempDir, underSanitizer } = require('../support/common.js');

const addon = loadTestAddon();
const { testing } = addon;
afterEach(() => testing.reset());

const outOfMemory = (e) => {
  assert.equal(Object.getPrototypeOf(e), Error.prototype);
  assert.equal(e.code, 'ERR_MEMORY_ALLOCATION_FAILED');
  assert.equal(e.message, 'Failed to allocate memory');
  return true;
};
const blocks = () => testing.allocatorUsage()?.threadBlocks;
const ALL = 2 ** 32 - 1;

// Decoded values in ASCII and not, a non-ASCII raw value, and more entries than the spans are
// reserved for up front, so that every kind of block a scan asks for is among those failed.
const catalogue =
  '{"esc":"a\\nb","wide":"\\u00e9\\t","raw":"ü","pair":"\\ud83d\\ude00",' +
  Array.from({ length: 40 }, (_, i) => `"${i}":""`).join(',') +
  '}';
// The catalogue scans: escaped names and values under objects and arrays, an array of more short
// elements than the paths are reserved for, a key collision (its keys built), and a text past a
// position checkpoint; an ARB file with metadata, an orphan and a locale; entries of the messages
// layout; and a text with more members than are compared pairwise, duplicates among them, values
// that are not strings and a syntax fault.
const [AUTO, , NESTED, MESSAGES] = [0, 1, 2, 3];
const nested = JSON.stringify({
  a: { 'b"\u00e9': { c: 'x\ny', d: ['p', '"q"', ...Array(40).fill(0)] } },
  'e.f': '1',
  e: { f: '2', g: { h: { i: 'deep' } } },
  pad: 'x'.repeat(5000),
  z: 'ü',
});
const arb = JSON.stringify({
  '@@locale': 'fr\t',
  hi: 'Salut \u00e9',
  '@hi': { description: 'gr\u00fc\u00df', placeholders: {} },
  '@orphan': { description: 'x' },
  bye: 'Au revoir',
});
const entries = JSON.stringify({ a: { message: 'm\n', description: 'd\t' }, b: { defaultMessage: 'dm' }, c: {}, d: 's' });
const problems =
  '{' + Array.from({ length: 12 }, (_, i) => `"k${i % 10}":"v\\n${i}"`).join(',') + ',"n":1,"o":{"k":null},"k\\u0031":"d","x" "y"}';
const scans = [
  ['scanTextSpans', () => addon.scanTextSpans(catalogue)],
  ['scanTextSpans, a problem', () => addon.scanTextSpans(catalogue.slice(0, -1) + ',"x":"\\q"}')],
  ['scanUtf8Spans', () => addon.scanUtf8Spans(Buffer.from(catalogue))],
  ['scanUtf8Spans, ASCII', () => addon.scanUtf8Spans(Buffer.from('{"a":"\\"q\\"","b":"c"}'))],
  ['scanCatalogText, nested', () => addon.scanCatalogText(nested, AUTO, '.')],
  ['scanCatalogUtf8, nested', () => addon.scanCatalogUtf8(Buffer.from(nested), NESTED, '.')],
  ['scanCatalogText, arb', () => addon.scanCatalogText(arb, AUTO, '/')],
  ['scanCatalogUtf8, arb', () => addon.scanCatalogUtf8(Buffer.from(arb), AUTO, '.')],
  ['scanCatalogText, messages', () => addon.scanCatalogText(entries, MESSAGES, '.')],
  ['scanCatalogText, problems', () => addon.scanCatalogText(problems, AUTO, '.')],
  ['scanCatalogUtf8, problems', () => addon.scanCatalogUtf8(Buffer.from(problems), NESTED, '')],
];

test('every fallible allocation of a scan, failed, throws ERR_MEMORY_ALLOCATION_FAILED and leaks nothing', () => {
  for (const [name, scan] of scans) {
    const clean = scan();
    testing.failAllocation({ after: ALL });
    assert.deepEqual(scan(), clean, name);
    const { seen } = testing.allocationFaults();
    assert.ok(seen >= 3, `${name}: ${seen} fallible allocations`);
    for (let after = 0; after < seen; after++) {
      // From the Nth on, all fail: nothing can stand in for the block that failed.
      const before = blocks();
      testing.failAllocation({ after, times: ALL });
      assert.throws(scan, outOfMemory, `${name}, after ${after}`);
      testing.reset();
      assert.equal(blocks(), before, `${name}, after ${after}: blocks left behind`);
      // Only the Nth fails: the scan throws, or gives the same result with a smaller block.
      testing.failAllocation({ after, times: 1 });
      let result;
      try {
        result = scan();
      } catch (e) {
        outOfMemory(e);
        continue;
      }
      assert.deepEqual(result, clean, `${name}, only allocation ${after} failed`);
    }
    testing.failAllocation({ after: seen });
    assert.deepEqual(scan(), clean, name);
    assert.deepEqual(testing.allocationFaults(), { left: 1, seen }, `${name}: more allocations than counted`);
    testing.reset();
  }
});

// A large text's blocks (its copy, its narrowed form, the spans) stay for the next scan, which then
// needs no new block to read a text of that size again; a scan that runs out of memory keeps none.
test('large scratch blocks serve the next scan, and a failed scan keeps none of them', () => {
  const text = (entries) => '{' + Array.from({ length: entries }, (_, i) => `"k${i}":"v${i}"`).join(',') + '}';
  const large = text(20_000);
  const larger = text(40_000);
  const cases = [
    ['scanTextSpans', (t) => addon.scanTextSpans(t), true],
    ['scanUtf8Spans', (t) => addon.scanUtf8Spans(Buffer.from(t)), true],
    // The catalogue scan's own structure is allocated by the scan itself on every call.
    ['scanCatalogText', (t) => addon.scanCatalogText(t, AUTO, '.'), false],
    ['scanCatalogUtf8', (t) => addon.scanCatalogUtf8(Buffer.from(t), AUTO, '.'), false],
  ];
  for (const [name, scan, allKept] of cases) {
    // From nothing kept: what a failed scan leaves.
    testing.failAllocation({ after: 0, times: ALL });
    assert.throws(() => scan(larger), outOfMemory, name);
    testing.reset();
    const before = blocks();
    const allocations = () => {
      testing.failAllocation({ after: ALL });
      const result = scan(large);
      const { seen } = testing.allocationFaults();
      testing.reset();
      return [result, seen];
    };
    const [clean, first] = allocations();
    // (The system allocator of a sanitizer build keeps no counts.)
    if (before !== undefined) assert.ok(blocks() > before, `${name}: nothing kept`);
    const [same, again] = allocations();
    assert.deepEqual(same, clean, name);
    assert.ok(allKept ? again === 0 : again < first, `${name}: ${again} allocations again, ${first} the first time`);
    testing.failAllocation({ after: 0, times: ALL });
    assert.throws(() => scan(larger), outOfMemory, name);
    testing.reset();
    assert.equal(blocks(), before, `${name}: blocks kept after a failed scan`);
    assert.deepEqual(scan(large), clean, name);
  }
});

// The real thing: a text the child's memory cannot scan, then a small one in the same process.
test('scanJson, scanJsonFile and scanCatalog out of memory throw, and the process lives on', (t) => {
  if (underSanitizer) return t.skip('the sanitizer runtime reserves more address space than the limit');
  // The V8 of Node.js 24 and later reserves more address space at start than these limits leave;
  // a data limit (ulimit -d) instead would leave no window between the scan and V8's own heap.
  if (Number(process.versions.node.split('.')[0]) < 20) {
    // Seen in 3 of 4 runs on 18.20.8, never on 20 or 22: the abort is V8's ArrayBuffer::New.
    return t.skip(`Node.js ${process.version} ends the process when napi_create_arraybuffer finds no memory`);
  }
  const starts = spawnSync('bash', ['-c', `ulimit -v ${1100 * 1024}; exec "$0" -e 0`, process.execPath]);
  if (starts.status !== 0) return t.skip(`Node.js ${process.version} does not start under a 1.1 GiB address-space limit`);
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  // 80 M characters, 10 M entries: the string itself fits, its scan does not.
  const entries = 10_000_000;
  const file = path.join(dir, 'large.json');
  fs.writeFileSync(file, `{${'"k":"v",'.repeat(entries)}"z":"z"}`);
  const script = `
const { scanCatalog, scanJson, scanJsonFile } = require(${JSON.stringify(root)});
const kind = process.argv[1];
const large = kind === 'file' ? null : '{' + '"k":"v",'.repeat(${entries}) + '"z":"z"}';
// V8 joins a string made of parts when it is first read: here, not inside the scan's first host
// call, where V8 finding no memory for it would end the process before any scan allocation.
large?.charCodeAt(0);
const scan = { text: scanJson, file: () => scanJsonFile(process.argv[2]), catalog: scanCatalog }[kind];
let outcome;
try {
  outcome = { entries: scan(large).length };
} catch (e) {
  outcome = { error: e.constructor.name, code: e.code, message: e.message };
}
outcome.after = scanJson('{"a":"b\\\\n"}').map(({ key, value }) => [key, value]);
process.stdout.write(JSON.stringify(outcome));`;
  const cases = [
    // Limits in KiB: above what node and the text take, below what the scan adds.
    ['scanJson', 'text', 1100 * 1024],
    ['scanJsonFile', 'file', 1300 * 1024],
    ['scanCatalog', 'catalog', 1100 * 1024],
  ];
  for (const [name, kind, limit] of cases) {
    const child = spawnSync('bash', ['-c', `ulimit -v ${limit}; exec "$NODE" -e "$SCRIPT" "$@"`, 'bash', kind, file], {
      encoding: 'utf8',
      timeout: 60_000,
      killSignal: 'SIGKILL',
      env: { ...process.env, NODE: process.execPath, SCRIPT: script },
    });
    assert.equal(child.signal, null, `${name} killed: ${child.stderr}`);
    assert.equal(child.status, 0, `${name}: ${child.stderr}`);
    assert.deepEqual(
      JSON.parse(child.stdout),
      { error: 'Error', code: 'ERR_MEMORY_ALLOCATION_FAILED', message: 'Failed to allocate memory', after: [['a', 'b\n']] },
      name,
    );
  }
});

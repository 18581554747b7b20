'use strict';
// The native module's record table is the one source of the spans' layout, and its contract
// exports of the problem reasons: every list of the reasons elsewhere (the TypeScript union and its notes, docs/api.md,
// the command line's words for the catalogue scan's) must name exactly the module's, in its order.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { addonPath, root } = require('../support/common.js');
const { PROBLEMS } = require('../../lib/diagnostics/problems.js');
const { makeRecordReader, runTexts } = require('../../lib/record.js');

const native = require(addonPath);
const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');

test('the record names each field of the spans once, and the scans are read by it', () => {
  const reader = makeRecordReader(native.recordSchema);
  const { stride, fields } = reader.layout('spans').sections.entries;
  assert.deepEqual(Object.values(fields).sort((a, b) => a - b), [...Array(stride).keys()]);
  const text = '{"k\u00e9":"a\\nb", "x" : "y", "z": "\\u00e9\\ud83d\\ude00"}';
  const parts = native.scanTextSpans(text);
  const record = reader.read(parts);
  const { offset, count } = record.sections.entries;
  const field = (entry, name) => record.words[offset + entry * stride + fields[name]];
  assert.equal(count, 3);
  assert.deepEqual(
    [0, 1].map((e) => [text.slice(field(e, 'keyStart'), field(e, 'keyEnd')), text.slice(field(e, 'valueStart'), field(e, 'valueEnd'))]),
    [['"k\u00e9"', '"a\\nb"'], ['"x"', '"y"']],
  );
  assert.deepEqual([field(0, 'escaped'), field(1, 'escaped'), field(2, 'escaped'), field(1, 'line'), field(1, 'col')], [1, 0, 1, 1, 22]);
  // The decoded values in one string, each ending (in UTF-16 units) at one of the run's ends.
  assert.deepEqual(runTexts(record, 'decoded'), ['a\nb', '\u00e9\ud83d\ude00']);
  assert.deepEqual(record.scalars, { replaced: 0, problem: 0, offset: 0, line: 0, col: 0, reason: 0, ascii: 0 });
  assert.equal(native.scanTextSpans('{"a":"b"}')[1], undefined);
  assert.equal(native.scanUtf8Spans(Buffer.from(text))[2], text);
  const { scalars } = reader.read(native.scanTextSpans('{"a":1}'));
  assert.deepEqual([scalars.problem, scalars.offset, scalars.line, scalars.col, scalars.reason], [1, 5, 1, 6, native.problemReasons.indexOf('not-a-string')]);
  assert.equal(reader.read(native.scanTextSpans('{"\ud800":"x"}')).scalars.replaced, 1, 'replaced');
});

test('every list of the problem reasons is the native module\'s', () => {
  const reasons = native.problemReasons;
  assert.ok(reasons.length > 0 && reasons.every((r) => typeof r === 'string'));

  const types = read('index.d.ts');
  const union = /export type ProblemReason =([^;]*);/.exec(types)[1];
  assert.deepEqual([...union.matchAll(/'([a-z-]+)'/g)].map((m) => m[1]), reasons, 'the ProblemReason union');
  const notes = /\/\*\*\n \* Why a text is not one complete flat JSON catalogue[\s\S]*?\*\//.exec(types)[0];
  assert.deepEqual([...notes.matchAll(/^ \* - `([a-z-]+)`:/gm)].map((m) => m[1]), reasons, 'its notes');

  const api = read('docs/api.md');
  const table = api.slice(api.indexOf('| `reason` | the text'));
  const rows = table.slice(table.indexOf('|---'), table.indexOf('\n\n'));
  assert.deepEqual([...rows.matchAll(/^\| `([a-z-]+)` \|/gm)].map((m) => m[1]), reasons, 'the table of docs/api.md');

});

test('the problem table has words and a severity for every reason of both scans and no other', () => {
  const reasons = new Set([...native.catalogProblemReasons, ...native.problemReasons, 'bad-message']);
  assert.deepEqual(Object.keys(PROBLEMS).sort(), [...reasons].sort());
  for (const [reason, { severity, words }] of Object.entries(PROBLEMS)) assert.ok(severity === 'error' && words.length > 0, reason);
});

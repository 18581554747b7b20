'use strict';
// The native module's contract exports are the one source of the spans' layout and the problem
// reasons: every list of the reasons elsewhere (the TypeScript union and its notes, docs/api.md,
// the command line's words for the catalogue scan's) must name exactly the module's, in its order.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { addonPath, root } = require('../support/common.js');
const { PROBLEMS } = require('../../lib/diagnostics/problems.js');

const native = require(addonPath);
const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');

test('spanLayout names each of stride numbers once, and the scans are read by it', () => {
  const { stride, ...fields } = native.spanLayout;
  assert.deepEqual(Object.values(fields).sort((a, b) => a - b), [...Array(stride).keys()]);
  const text = '{"k\u00e9":"a\\nb", "x" : "y", "z": "\\u00e9\\ud83d\\ude00"}';
  const [numbers, decoded, none] = native.scanTextSpans(text);
  const field = (entry, name) => numbers[entry * stride + fields[name]];
  assert.deepEqual(
    [0, 1].map((e) => [text.slice(field(e, 'keyStart'), field(e, 'keyEnd')), text.slice(field(e, 'valueStart'), field(e, 'valueEnd'))]),
    [['"k\u00e9"', '"a\\nb"'], ['"x"', '"y"']],
  );
  assert.deepEqual([field(0, 'escaped'), field(1, 'escaped'), field(2, 'escaped'), field(1, 'line'), field(1, 'col')], [1, 0, 1, 1, 22]);
  // Then where each decoded value ends in the one string of them (in UTF-16 units), then the
  // trailer: entries, decoded, replaced, problem, offset, line, col, reason.
  assert.deepEqual([...numbers.subarray(3 * stride)], [3, 6, 3, 2, 0, 0, 0, 0, 0, 0]);
  assert.deepEqual([decoded, none], ['a\nb\u00e9\ud83d\ude00', undefined]);
  assert.equal(native.scanTextSpans('{"a":"b"}')[1], undefined);
  assert.equal(native.scanUtf8Spans(Buffer.from(text))[2], text);
  const [withProblem] = native.scanTextSpans('{"a":1}');
  assert.deepEqual([...withProblem.subarray(-5)], [1, 5, 1, 6, native.problemReasons.indexOf('not-a-string')]);
  assert.equal(native.scanTextSpans('{"\ud800":"x"}')[0].at(-6), 1, 'replaced');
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

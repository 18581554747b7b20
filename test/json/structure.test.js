'use strict';
// The strict reader's tape as lib/structure.js decodes it, held to JSON.parse: every value the
// tape gives, rebuilt from its tokens' ranges, is what JSON.parse reads, on random catalogues
// with escapes, wide characters and every kind of value; and both builds hand over the same
// record.
const assert = require('node:assert/strict');
const { test } = require('node:test');
require('../..'); // hands the loaded build's reader in
const { readStructure, decodeStructure } = require('../../lib/structure');

const { random } = require('../support/random');

const STRINGS = ['plain', 'é', '😀 pair', 'tab\t', 'quote "', '\\', '\u2028', '\ud83d'];
function value(next, depth) {
  const r = next();
  if (depth < 4 && r < 0.25) {
    const out = {};
    for (let i = Math.floor(next() * 4); i > 0; i--) out[STRINGS[Math.floor(next() * STRINGS.length)] + i] = value(next, depth + 1);
    return out;
  }
  if (depth < 4 && r < 0.35) return Array.from({ length: Math.floor(next() * 3) }, () => value(next, depth + 1));
  if (r < 0.5) return [0, -1.5e-7, 12345, true, false, null][Math.floor(next() * 6)];
  return STRINGS[Math.floor(next() * STRINGS.length)];
}

// The value at token i, from the tape's ranges alone.
function rebuild(tape, text, i) {
  const kind = tape.kind(i);
  if (kind === 'string' || kind === 'scalar') return JSON.parse(text.slice(tape.begin(i), tape.end(i)));
  const out = kind === 'object' ? {} : [];
  for (let j = i + 1; j < tape.next(i); ) {
    if (kind === 'object') {
      const name = JSON.parse(text.slice(tape.begin(j), tape.end(j)));
      out[name] = rebuild(tape, text, j + 1);
      j = tape.next(j + 1);
    } else {
      out.push(rebuild(tape, text, j));
      j = tape.next(j);
    }
  }
  return out;
}

test('the tape rebuilds what JSON.parse reads, its ranges in UTF-16 units', () => {
  for (let seed = 1; seed <= 400; seed++) {
    const next = random(seed);
    const root = {};
    for (let i = Math.floor(next() * 5); i > 0; i--) root[`k${i}`] = value(next, 1);
    const text = (next() < 0.2 ? '\ufeff' : '') + JSON.stringify(root, null, next() < 0.5 ? 2 : undefined);
    const tape = readStructure(text);
    assert.equal(tape.fault, null, `seed ${seed}`);
    assert.deepEqual(rebuild(tape, text, 0), root, `seed ${seed}`);
    for (let i = 0; i < tape.count; i++) {
      if (tape.kind(i) === 'object' || tape.kind(i) === 'array') {
        assert.equal(text[tape.end(i) - 1], tape.kind(i) === 'object' ? '}' : ']', `seed ${seed} token ${i}`);
      }
    }
  }
});

test('a fault ends the tape; a reading stopped at a place reports the place', () => {
  const text = '{"a": {"b": [1, 2,]}, "c": "d"}';
  const tape = readStructure(text);
  assert.deepEqual(tape.fault, { reason: 'skipped-text', offset: 17, line: 1, col: 18, expected: 'element', found: 'close-array', inString: false, open: 'array' });
  // Containers left open end where the tape ends.
  assert.deepEqual([0, 2, 4].map((i) => [tape.kind(i), tape.end(i), tape.next(i)]), [['object', 17, 7], ['object', 17, 7], ['array', 17, 7]]);
  const stopped = readStructure('{"a": "b"} x', 11);
  assert.deepEqual([stopped.fault.reason, stopped.fault.offset, stopped.fault.expected, stopped.fault.found], ['skipped-text', 11, 'nothing', 'word']);
  const inString = readStructure('{"a": "b');
  assert.deepEqual([inString.fault.reason, inString.fault.inString, inString.fault.open], ['unexpected-end', true, 'object']);
  assert.equal(readStructure('[1]').count, 0);
});

// The summary as a walk of the tape in JavaScript finds it: names decoded by JSON.parse.
function modelSummary(tape, text, separator) {
  let arrays = 0;
  let repeatedName = false;
  let separatedName = false;
  for (let i = 0; i < tape.count; i++) {
    if (tape.kind(i) === 'array') arrays++;
    if (tape.kind(i) !== 'object') continue;
    const names = new Set();
    for (let j = i + 1; j < tape.next(i); j = tape.next(j + 1)) {
      const name = JSON.parse(text.slice(tape.begin(j), tape.end(j)));
      if (names.has(name)) repeatedName = true;
      if (separator !== '' && name.includes(separator)) separatedName = true;
      names.add(name);
      if (j + 1 >= tape.next(i)) break;
    }
  }
  return { arrays, repeatedName, separatedName };
}

test('the summary: arrays, a name given twice in one object (decoded), a name with the separator', () => {
  const cases = [
    ['{"a":"x","b":{"a":"y"}}', '.', { arrays: 0, repeatedName: false, separatedName: false }],
    ['{"a":"x","\\u0061":"y"}', '.', { arrays: 0, repeatedName: true, separatedName: false }],
    ['{"o":{"k":1,"k":2}}', '.', { arrays: 0, repeatedName: true, separatedName: false }],
    ['{"a.b":"x","l":[{"a":1},[]]}', '.', { arrays: 2, repeatedName: false, separatedName: true }],
    ['{"a.b":"x"}', '', { arrays: 0, repeatedName: false, separatedName: false }],
    ['{"a/b":"x"}', '/', { arrays: 0, repeatedName: false, separatedName: true }],
    // A tape cut by a fault: the names read before it.
    ['{"a":"x","a":', '.', { arrays: 0, repeatedName: true, separatedName: false }],
  ];
  for (const [text, separator, summary] of cases) assert.deepEqual(readStructure(text, undefined, separator).summary, summary, text);
  for (let seed = 1; seed <= 300; seed++) {
    const next = random(seed);
    let text = JSON.stringify({ a: value(next, 1), b: value(next, 1), 'c.d': value(next, 1) });
    // A member given again right after some object's opening brace.
    const braces = [...text.matchAll(/\{"([^"\\]*)"/g)];
    if (braces.length > 0 && next() < 0.5) {
      const match = braces[Math.floor(next() * braces.length)];
      text = `${text.slice(0, match.index + 1)}"${match[1]}":0,${text.slice(match.index + 1)}`;
    }
    const tape = readStructure(text, undefined, '.');
    assert.deepEqual(tape.summary, modelSummary(tape, text, '.'), `seed ${seed}: ${text}`);
  }
});

test('both builds hand over the same record', () => {
  const native = require('../../lib/native');
  if (process.env.MSGSCAN_FORCE_WASM === '1') return; // one build loaded: nothing to compare
  const wasm = require('../../lib/wasm');
  const texts = ['{}', '{"a":"é😀","b":[1,{"c":"\\u0041"}]}', '{"a":"\ud800"}', '{"a": 01}', '{"a":"x\n"}', '\ufeff{"a":{"b":', ' [1]'];
  for (const text of texts) {
    for (const stop of [0xffffffff, 0, 3, text.length]) {
      const [ours, theirs] = [wasm, native].map((build) => build.readStructure(text, stop, '.'));
      assert.equal(ours.length, theirs.length, 'a tape record has no runs');
      assert.deepEqual(Array.from(ours[0]), Array.from(theirs[0]), `${JSON.stringify(text)} stopped at ${stop}`);
      const [a, b] = [decodeStructure(ours, wasm), decodeStructure(theirs, native)];
      assert.deepEqual([a.count, a.fault, a.summary], [b.count, b.fault, b.summary]);
    }
  }
});

test("a messages.json entry's declared names, read from the tape, are JSON.parse's", () => {
  const { scanCatalog } = require('../..');
  const NAMES = ['User', 'count', 'ÉTÉ', 'a\\u0042', 'x'];
  for (let seed = 1; seed <= 200; seed++) {
    const next = random(seed);
    const pick = () => NAMES[Math.floor(next() * NAMES.length)];
    const entries = [];
    for (let k = Math.floor(next() * 4) + 1; k > 0; k--) {
      const members = [`"message": "Hi $${pick()}$"`];
      // Sometimes two `placeholders` objects (the last is read), sometimes one that is no object.
      for (let p = Math.floor(next() * 3); p > 0; p--) {
        members.push(`"placeholders": {${Array.from({ length: Math.floor(next() * 3) }, () => `"${pick()}": {"content": "$1"}`).join(', ')}}`);
      }
      if (next() < 0.2) members.push('"description": {"placeholders": {"inner": 1}}');
      entries.push(`"e${k}": {${members.join(', ')}}`);
    }
    const text = `${next() < 0.2 ? '\ufeff' : ''}{${entries.join(',\n')}}`;
    const parsed = JSON.parse(text.replace(/^\ufeff/, ''));
    for (const message of scanCatalog(text, { layout: 'messages', placeholders: 'messages' })) {
      const declared = parsed[message.key].placeholders;
      const names = declared === undefined ? [] : Object.keys(declared).map((name) => name.toLowerCase());
      assert.deepEqual([...new Set(message.declared)].sort(), [...new Set(names)].sort(), `seed ${seed}: ${text}`);
    }
  }
});

test('holders: where each object opens, up to a syntax fault; a missing parent falls back to the nearest', () => {
  const { makeHolderOf } = require('../../lib/holders');
  const text = '\ufeff{\n  "a": {"b": [{"c": "x"}]},\n  "é": {"d": "y"},\n  "z": {"w": 1,, "q": {}}\n}';
  const holderOf = makeHolderOf(text);
  // offset: the bracket's UTF-16 offset, as the text has it.
  const at = (opening) => text.indexOf(opening);
  const cases = [
    [['top'], { line: 1, col: 4, offset: 1 }], // the root, after a byte order mark of 3 bytes
    [['a', 'new'], { line: 2, col: 8, offset: at('{"b"') }],
    [['a', 'b', 0, 'c'], { line: 2, col: 15, offset: at('{"c"') }],
    [['é', 'new'], { line: 3, col: 9, offset: at('{"d"') }], // columns count bytes: é is two
    [['z', 'w'], { line: 4, col: 8, offset: at('{"w"') }], // open when the fault came
    [['z', 'q', 'new'], { line: 4, col: 8, offset: at('{"w"') }], // after the fault: its nearest parent read
    [['a', 'missing', 'deeper'], { line: 2, col: 8, offset: at('{"b"') }],
  ];
  for (const [path, place] of cases) assert.deepEqual(holderOf(path), place, path.join('.'));
  assert.equal(makeHolderOf('[{"a": 1}]')(['a']), undefined);
});

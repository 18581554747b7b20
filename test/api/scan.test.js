'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const { scanJson, scanJsonFile, ...msgscan } = require('../..');
const { hostileTexts } = require('../support/hostile-texts.js');
const { generate } = require('../support/generate.js');
const { addonPath, corpusFiles, forcedWasm, plain, root, tempDir } = require('../support/common.js');
const { textPositions } = require('../support/text-positions.js');

// The reference: parseJson of the package, or of the native module itself when the package runs
// on the WebAssembly build (whose parseJson only throws).
const { parseJson, parseJsonFile } = forcedWasm ? require(addonPath) : msgscan;

const entry = (key, value, line, col) => ({ key, value, line, col });
// The tests whose reference tells lone surrogates by String.prototype.isWellFormed skip without it.
const withoutWellFormed =
  typeof String.prototype.isWellFormed === 'function' ? false : `String.prototype.isWellFormed, their reference, is missing in Node.js ${process.version}`;

// The entries of parseJson, but for the values with a lone surrogate escape, where parseJson
// stops and scanJson goes on: the ASCII of each such value but its line feeds is written over with
// `x` (no escape is left; units, bytes and lines stay), so that parseJson reads on at the same
// places, and scanJson's value there is taken, which must hold U+FFFD.
function parseJsonGoingOn(text, scanned, what) {
  let edited = text;
  const taken = new Map(); // entry index -> scanJson's value
  for (;;) {
    const expected = plain(parseJson(edited));
    const stop = expected.length;
    if (stop >= scanned.length) {
      for (const [i, value] of taken) expected[i].value = value;
      return expected;
    }
    const { valueStart, valueEnd, value } = scanned[stop];
    const raw = edited.slice(valueStart + 1, valueEnd - 1);
    assert.ok(hasLoneSurrogateEscape(`"${raw}"`) && value.includes('\ufffd'), `${what}: parseJson stops at ${JSON.stringify(raw)}`);
    const filler = raw.replace(/[\0-\t\v-\x7f]/g, 'x');
    edited = edited.slice(0, valueStart + 1) + filler + edited.slice(valueEnd - 1);
    taken.set(stop, value);
  }
}

test('scanJson gives exactly the entries of parseJson, over hostile texts and real catalogues', () => {
  let entries = 0;
  let goneOn = 0;
  for (const { kind, text } of hostileTexts({ count: 20000, seed: 14 })) {
    const what = `${kind}: ${JSON.stringify(text)}`;
    const ranged = scanJson(text, { ranges: true });
    const scanned = ranged.map(({ key, value, line, col }) => ({ key, value, line, col }));
    const expected = plain(parseJson(text));
    if (expected.length < scanned.length) goneOn++;
    assert.deepEqual([...scanJson(text)], expected.length < scanned.length ? parseJsonGoingOn(text, ranged, what) : expected, what);
    entries += expected.length;
  }
  assert.ok(entries > 1000, 'the hostile texts hold entries');
  assert.ok(goneOn > 10, 'the hostile texts hold lone surrogate escapes in values');
  for (const file of corpusFiles()) {
    const expected = plain(parseJsonFile(file));
    assert.deepEqual([...scanJsonFile(file)], expected, file);
    assert.deepEqual([...scanJson(fs.readFileSync(file, 'utf8'))], expected, file);
  }
});

test('where UTF-16 and UTF-8 differ most: surrogates, a byte order mark, wide characters, escapes', () => {
  const cases = [
    ['{"😀":"𝄞","b":"v"}', [entry('😀', '𝄞', 1, 9), entry('b', 'v', 1, 20)]],
    ['{"a\ud800":"x\udfffy","b":"\ud83d"}', [entry('a\ufffd', 'x\ufffdy', 1, 9), entry('b', '\ufffd', 1, 21)]],
    ['{"k":"\\n\ud800"}', [entry('k', '\n\ufffd', 1, 6)]],
    ['\ufeff{"a":"b"}', [entry('a', 'b', 1, 9)]],
    ['{"中文": "語", "ж":"é"}', [entry('中文', '語', 1, 12), entry('ж', 'é', 1, 24)]],
    ['{"a":"\\uD83D\\uDE00 \\u00e9\\"","b":"\\u+041"}', [entry('a', '😀 é"', 1, 6), entry('b', 'A', 1, 34)]],
    ['{"a":"\\uD83DéDE00"}', [entry('a', '😀', 1, 6)]],
    ['{"a":"\u0000\u2028","b\\"":"v"}', [entry('a', '\u0000\u2028', 1, 6), entry('b\\"', 'v', 1, 19)]],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual([...scanJson(text)], expected, JSON.stringify(text));
    assert.deepEqual(plain(parseJson(text)), expected, JSON.stringify(text));
  }
});

test('entries are plain data that JSON, structuredClone and spreading carry whole', () => {
  const [first] = scanJson('{"a":"b"}');
  assert.equal(Object.getPrototypeOf(first), Object.prototype);
  assert.deepEqual(Object.getOwnPropertyNames(first), ['key', 'value', 'line', 'col']);
  for (const name of Object.keys(first)) {
    const d = Object.getOwnPropertyDescriptor(first, name);
    assert.ok(d.enumerable && d.writable && 'value' in d, name);
  }
  assert.deepEqual(JSON.parse(JSON.stringify(first)), first);
  assert.deepEqual(structuredClone(first), first);
  assert.deepEqual({ ...first }, entry('a', 'b', 1, 6));
  assert.deepEqual([...scanJson('')], []);
  assert.deepEqual([...scanJson('{}', {})], []);
});

test('ranges cover each key and value token in UTF-16 units, quotes included', { skip: withoutWellFormed }, () => {
  const texts = [
    generate({ entries: 300, seed: 3 }),
    generate({ entries: 300, seed: 4, crlf: true }),
    '\ufeff{"😀 k":"v 𝄞","a\\"b":"c","n":"x\\ny"}',
    ...corpusFiles().map((file) => fs.readFileSync(file, 'utf8')),
  ];
  for (const text of texts) {
    const withRanges = scanJson(text, { ranges: true });
    assert.ok(withRanges.length > 0);
    assert.deepEqual(withRanges.map(({ key, value, line, col }) => ({ key, value, line, col })), [...scanJson(text)]);
    for (const e of withRanges) {
      assert.equal(text.slice(e.keyStart, e.keyEnd), `"${e.key}"`);
      assert.ok(e.keyEnd <= e.valueStart);
      if (text.isWellFormed()) assert.equal(JSON.parse(text.slice(e.valueStart, e.valueEnd)), e.value);
    }
  }
  const [withFile] = scanJsonFile(path.join(root, 'examples', 'en.json'), { ranges: true });
  assert.deepEqual(Object.keys(withFile), ['key', 'value', 'line', 'col', 'keyStart', 'keyEnd', 'valueStart', 'valueEnd']);
});

test('bad arguments throw TypeErrors as Node does; unreadable files throw the error of fs', (t) => {
  const invalid = { name: 'TypeError', code: 'ERR_INVALID_ARG_TYPE' };
  const badCalls = [
    () => scanJson(),
    () => scanJson(5),
    () => scanJson(new String('{}')),
    () => scanJson(Buffer.from('{}')),
    () => scanJson('{}', 5),
    () => scanJson('{}', null),
    () => scanJson('{}', 'ranges'),
    () => scanJson('{}', { ranges: 1 }),
    () => scanJsonFile(),
    () => scanJsonFile(3),
    () => scanJsonFile({}),
    () => scanJsonFile(path.join(root, 'examples', 'en.json'), []),
  ];
  for (const call of badCalls) assert.throws(call, invalid, String(call));

  // Values that are no path, some of which once failed inside fs without a code, or broke the
  // making of the message itself.
  const revoked = Proxy.revocable({}, {});
  revoked.revoke();
  const revokedFunction = Proxy.revocable(() => {}, {});
  revokedFunction.revoke();
  const notPaths = {
    bigint: [1n, 'type bigint (1n)'],
    symbol: [Symbol('s'), 'type symbol (Symbol(s))'],
    'object without a prototype': [Object.create(null), '[Object: null prototype] {}'],
    'revoked Proxy': [revoked.proxy, '<Revoked Proxy>'],
    'revoked Proxy of a function': [revokedFunction.proxy, 'function <anonymous>'],
    'constructor named by a Symbol': [{ constructor: { name: Symbol('n') } }, '[Object]'],
    'throwing constructor getter': [{ get constructor() { throw new Error('no'); } }, '[Object]'],
    NaN: [NaN, 'type number (NaN)'],
    'negative zero': [-0, 'type number (-0)'],
    'file descriptor': [0, 'type number (0)'],
    boolean: [true, 'type boolean (true)'],
    array: [['a.json'], 'an instance of Array'],
  };
  for (const [name, [value, shown]] of Object.entries(notPaths)) {
    assert.throws(() => scanJsonFile(value), {
      ...invalid,
      message: `The "path" argument must be of type string or an instance of Buffer or URL. Received ${shown}`,
    }, name);
  }
  assert.throws(() => scanJson(5), { message: 'The "text" argument must be of type string. Received type number (5)' });

  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const missing = path.join(dir, 'missing.json');
  const notUtf8 = path.join(dir, 'latin1.json');
  fs.writeFileSync(notUtf8, Buffer.from('{"a":"caf\xe9"}', 'latin1'));
  const sameAsFs = (target) => {
    let expected;
    try {
      fs.readFileSync(target);
    } catch (error) {
      expected = error;
    }
    assert.throws(() => scanJsonFile(target), (error) => {
      assert.equal(error.constructor, expected.constructor);
      for (const key of ['message', 'code', 'errno', 'syscall', 'path']) assert.equal(error[key], expected[key], key);
      return true;
    });
  };
  sameAsFs(missing);
  sameAsFs(dir);
  sameAsFs(pathToFileURL(missing));
  sameAsFs('bad\0path');
  assert.throws(() => scanJsonFile(notUtf8), {
    name: 'TypeError',
    code: 'ERR_ENCODING_INVALID_ENCODED_DATA',
    message: 'The encoded data was not valid for encoding utf-8',
  });

  // Every form of path that fs takes reads the same file.
  const good = path.join(dir, 'good.json');
  fs.writeFileSync(good, '{"a":"b"}');
  for (const form of [good, Buffer.from(good), pathToFileURL(good)]) {
    assert.deepEqual([...scanJsonFile(form)], [entry('a', 'b', 1, 6)]);
  }
});

test('entries made in a worker arrive intact through postMessage', async () => {
  const text = generate({ entries: 500, seed: 9 });
  const source = `
    const { parentPort, workerData } = require('node:worker_threads');
    const { scanJson } = require(workerData.root);
    parentPort.postMessage(scanJson(workerData.text, { ranges: true }));`;
  const worker = new Worker(source, { eval: true, workerData: { root, text } });
  const [received] = await Promise.all([
    new Promise((resolve, reject) => worker.once('message', resolve).once('error', reject)),
    new Promise((resolve) => worker.once('exit', resolve)),
  ]);
  assert.deepEqual(received, scanJson(text, { ranges: true }));
});

// The JSON.parse view of a flat catalogue: one object, every value a string; a leading byte order
// mark allowed. Lone surrogate escapes, which JSON.parse takes, cannot be decoded.
function isFlatCatalogue(text) {
  let parsed;
  try {
    parsed = JSON.parse(text.startsWith('\ufeff') ? text.slice(1) : text);
  } catch {
    return false;
  }
  if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return false;
  if (!Object.values(parsed).every((v) => typeof v === 'string')) return false;
  // A raw lone surrogate in a key reads as U+FFFD in the entries, unlike JSON.parse's key.
  if (Object.keys(parsed).some((key) => !key.isWellFormed())) return false;
  return !hasLoneSurrogateEscape(text);
}

// In a text that JSON.parse read, every backslash starts an escape inside a string.
function hasLoneSurrogateEscape(text) {
  let high = false;
  let end = -1;
  for (const m of text.matchAll(/\\(?:u([0-9a-fA-F]{4})|[^u])/g)) {
    const code = m[1] === undefined ? -1 : parseInt(m[1], 16);
    const low = code >= 0xdc00 && code <= 0xdfff;
    if (high) {
      if (!(low && m.index === end)) return true;
      high = false;
    } else if (low) {
      return true;
    } else {
      high = code >= 0xd800 && code <= 0xdbff;
    }
    end = m.index + m[0].length;
  }
  return high;
}

test('complete and problem: the first place where a text departs from a flat catalogue', () => {
  const cases = [
    ['{"a":"b"}', null],
    ['\ufeff{ "a" : "b" ,\r\n\t"c":"d\\n\\u00e9\\uD83D\\uDE00" }\n', null],
    ['{}', null],
    ['  {"a":"1","a":"2"}  ', null],
    ['', [1, 1, 'not-an-object']],
    ['["a"]', [1, 1, 'not-an-object']],
    ['x{"a":"b"}', [1, 1, 'not-an-object']],
    ['{"a":"x","nested":{"b":"y"},"c":"z"}', [1, 19, 'not-a-string']],
    ['{"count": 5, "d": "e"}', [1, 11, 'not-a-string']],
    ['{"a": [], "b": "c"}', [1, 7, 'not-a-string']],
    ['{\n  "a": true\n}', [2, 8, 'not-a-string']],
    ['{"a":"b",\n"c":"d', [2, 7, 'unexpected-end']],
    ['{"a":"b"', [1, 9, 'unexpected-end']],
    ['{"é":"\\x41"}', [1, 8, 'bad-escape']],
    ['{"a":"\\u+041"}', [1, 7, 'bad-escape']],
    ['{"a\\q":"b"}', [1, 4, 'bad-escape']],
    ['{"a":"x\ny","b":"c"}', [1, 8, 'control-character']],
    ['{"a":"x\ty"}', [1, 8, 'control-character']],
    ['{"a":"b",}', [1, 9, 'skipped-text']],
    ['{"a":"b" "c":"d"}', [1, 10, 'skipped-text']],
    ['{"a":"b"} trailing', [1, 11, 'skipped-text']],
    ['{"a":"b", junk "c":"d"}', [1, 11, 'skipped-text']],
    ['{a:"b"}', [1, 2, 'skipped-text']],
  ];
  for (const [text, expected] of cases) {
    const result = scanJson(text);
    const ranged = scanJson(text, { ranges: true });
    assert.deepEqual([...result], plain(parseJson(text)), JSON.stringify(text));
    if (expected === null) {
      assert.equal(result.complete, true, JSON.stringify(text));
      assert.equal(result.problem, undefined);
    } else {
      const [line, col, reason] = expected;
      assert.equal(result.complete, false, JSON.stringify(text));
      const { severity, message, ...place } = result.problem;
      assert.deepEqual(place, { line, col, reason }, JSON.stringify(text));
      assert.ok(severity === 'error' && message.length > 0, JSON.stringify(text));
      const { offset } = ranged.problem;
      assert.deepEqual(textPositions(text).place(offset), { line, col }, JSON.stringify(text));
    }
  }
});

test('a lone surrogate escape departs at its backslash; the entries go on, as JSON.parse reads them', () => {
  // [text, problem]: every value is JSON.parse's, with U+FFFD for each lone surrogate; parseJson
  // stops at the first value with one.
  const cases = [
    ['{"a":"x\\ude00y","b":"z"}', [1, 8, 'lone-surrogate', 7]],
    ['{"a":"x","b":"\\uDE00","c":"y"}', [1, 15, 'lone-surrogate', 14]],
    ['{"a":"\\uD83D\\u0041 \\uD83D","b":"\\uDBFF\\uDFFF"}', [1, 7, 'lone-surrogate', 6]],
    ['{"é":"\\ud800\\ud800\\udc00"}', [1, 8, 'lone-surrogate', 6]],
    ['{"k\\udc00":"v","b":"c"}', [1, 4, 'lone-surrogate', 3]],
    ['{"a":"b",\n"c":"\\uDFFF",}', [2, 6, 'lone-surrogate', 15]],
    ['{"a":"b",}', [1, 9, 'skipped-text', 8]],
    ['{"a":"b", "c":"\\x41\\uDE00"}', [1, 16, 'bad-escape', 15]],
  ];
  for (const [text, [line, col, reason, offset]] of cases) {
    const what = JSON.stringify(text);
    const result = scanJson(text, { ranges: true });
    const { message, severity, ...place } = result.problem;
    assert.deepEqual([place, severity, typeof message], [{ line, col, reason, offset }, 'error', 'string'], what);
    const parsed = plain(parseJson(text));
    assert.deepEqual(result.slice(0, parsed.length).map(({ key, value, line, col }) => ({ key, value, line, col })), parsed, what);
    if (reason === 'bad-escape') continue;
    let reference;
    try {
      reference = JSON.parse(text);
    } catch {
      reference = JSON.parse(text.replace(/,}$/, '}'));
    }
    const wellFormed = (value) => value.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g, '\ufffd');
    assert.deepEqual(result.map((e) => e.value), Object.values(reference).map(wellFormed), what);
  }
});

test('a key with a raw lone surrogate departs at its opening quote; the entries stay those of parseJson', () => {
  const cases = [
    ['{"\uD800":"x","\uDBFF":"y"}', { line: 1, col: 2, reason: 'lone-surrogate', offset: 1 }],
    ['{"a":"b",\n "k\uDC00":"v"}', { line: 2, col: 2, reason: 'lone-surrogate', offset: 11 }],
    ['{"ok\uD83D\uDE00":"x", "é\uDFFF\uD800":"y"}', { line: 1, col: 16, reason: 'lone-surrogate', offset: 13 }],
    ['{"a":"\uD800","b":"x\uDC00y"}', null],
    ['{"a":"b",,"\uD800":"c"}', { line: 1, col: 10, reason: 'skipped-text', offset: 9 }],
    ['{"a":"x\ny","\uD800":"c"}', { line: 1, col: 8, reason: 'control-character', offset: 7 }],
    ['{"\uD800":"x",}', { line: 1, col: 2, reason: 'lone-surrogate', offset: 1 }],
  ];
  for (const [text, problem] of cases) {
    const result = scanJson(text, { ranges: true });
    assert.deepEqual(result.map(({ key, value, line, col }) => ({ key, value, line, col })), plain(parseJson(text)), JSON.stringify(text));
    assert.equal(result.complete, problem === null, JSON.stringify(text));
    const { severity, message, ...place } = result.problem ?? {};
    assert.deepEqual(result.problem && place, problem ?? undefined, JSON.stringify(text));
  }
});

test('complete holds exactly for the texts that JSON.parse reads as a flat catalogue', { skip: withoutWellFormed }, () => {
  const texts = [...hostileTexts({ count: 20000, seed: 11 })].map(({ text }) => text);
  texts.push(...corpusFiles().map((file) => fs.readFileSync(file, 'utf8')));
  texts.push(generate({ entries: 500, seed: 5 }), generate({ entries: 500, seed: 6, crlf: true }));
  let complete = 0;
  for (const text of texts) {
    const flat = isFlatCatalogue(text);
    assert.equal(scanJson(text).complete, flat, JSON.stringify(text));
    complete += flat ? 1 : 0;
  }
  assert.ok(complete > 50, `only ${complete} well-formed texts among them`);
  for (const file of corpusFiles()) assert.equal(scanJsonFile(file).complete, true, file);
});

'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test } = require('node:test');
const { Worker } = require('node:worker_threads');
const { parseJson, parseJsonFile, scanJson, scanJsonFile } = require('../..');
const { hostileTexts } = require('../../scripts/hostile-texts.js');
const { generate } = require('../../bench/generate.js');
const { corpusFiles, plain, root, tempDir } = require('./support.js');

const entry = (key, value, line, col) => ({ key, value, line, col });

test('scanJson gives exactly the entries of parseJson, over hostile texts and real catalogues', () => {
  let entries = 0;
  for (const { kind, text } of hostileTexts({ count: 20000, seed: 14 })) {
    const expected = plain(parseJson(text));
    assert.deepEqual(scanJson(text), expected, `${kind}: ${JSON.stringify(text)}`);
    entries += expected.length;
  }
  assert.ok(entries > 1000, 'the hostile texts hold entries');
  for (const file of corpusFiles()) {
    const expected = plain(parseJsonFile(file));
    assert.deepEqual(scanJsonFile(file), expected, file);
    assert.deepEqual(scanJson(fs.readFileSync(file, 'utf8')), expected, file);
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
    ['{"a":"x","b":"\\uDE00","c":"y"}', [entry('a', 'x', 1, 6)]],
    ['{"a":"\u0000\u2028","b\\"":"v"}', [entry('a', '\u0000\u2028', 1, 6), entry('b\\"', 'v', 1, 19)]],
  ];
  for (const [text, expected] of cases) {
    assert.deepEqual(scanJson(text), expected, JSON.stringify(text));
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
  assert.deepEqual(scanJson(''), []);
  assert.deepEqual(scanJson('{}', {}), []);
});

test('ranges cover each key and value token in UTF-16 units, quotes included', () => {
  const texts = [
    generate({ entries: 300, seed: 3 }),
    generate({ entries: 300, seed: 4, crlf: true }),
    '\ufeff{"😀 k":"v 𝄞","a\\"b":"c","n":"x\\ny"}',
    ...corpusFiles().map((file) => fs.readFileSync(file, 'utf8')),
  ];
  for (const text of texts) {
    const withRanges = scanJson(text, { ranges: true });
    assert.ok(withRanges.length > 0);
    assert.deepEqual(withRanges.map(({ key, value, line, col }) => ({ key, value, line, col })), scanJson(text));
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
    assert.deepEqual(scanJsonFile(form), [entry('a', 'b', 1, 6)]);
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

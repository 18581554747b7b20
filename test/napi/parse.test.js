'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { Message, parseJson, parseJsonFile } = require('../..');
const { corpusFiles, expectedEntries, plain } = require('../support/common.js');

const entry = (key, value, line, col) => ({ key, value, line, col });

test('entries: raw keys, decoded values, line and byte column of the value', () => {
  const cases = [
    ['{"a":"b"}', [entry('a', 'b', 1, 6)]],
    ['{\n  "a": "1",\n  "b": "2"\n}\n', [entry('a', '1', 2, 8), entry('b', '2', 3, 8)]],
    ['{\r\n  "a": "1",\r\n  "b": "2"\r\n}', [entry('a', '1', 2, 8), entry('b', '2', 3, 8)]],
    ['\ufeff{"a":"b"}', [entry('a', 'b', 1, 9)]],
    ['{"é":"ü", "z":"y"}', [entry('é', 'ü', 1, 7), entry('z', 'y', 1, 17)]],
    ['{"k\\"q":"v\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00"}', [entry('k\\"q', 'v"\\/\b\f\n\r\té😀', 1, 9)]],
    ['{"e.g. {x}":"v","n":"w"}', [entry('e.g. {x}', 'v', 1, 13), entry('n', 'w', 1, 21)]],
    ['{"a":"1",}', [entry('a', '1', 1, 6)]],
    ['{"a":"1" "b":"2"}', [entry('a', '1', 1, 6)]],
  ];
  for (const [text, expected] of cases) {
    const result = parseJson(text);
    assert.deepEqual(plain(result), expected, JSON.stringify(text));
    assert.ok(result.every((m) => m instanceof Message));
  }
});

test('the array holds one element per entry and no holes', () => {
  for (const text of ['', 'no brace here', '{}', '  {  }  ']) {
    assert.deepEqual(parseJson(text), [], JSON.stringify(text));
  }
  const three = parseJson('{"a":"1","b":"2","c":"3"}');
  assert.equal(three.length, 3);
  assert.deepEqual(Object.keys(three), ['0', '1', '2']);
  assert.deepEqual(three.map((m) => m.key), ['a', 'b', 'c']);
  for (const count of [1024, 1500]) {
    const text = `{${Array.from({ length: count }, (_, i) => `"k${i}":"v${i}"`).join(',')}}`;
    const result = parseJson(text);
    assert.equal(result.length, count);
    assert.equal(result[count - 1].key, `k${count - 1}`);
    assert.ok(!result.includes(undefined));
  }
});

// The real catalogues sit beside the repository (../shared/corpus) in development and CI.
test('real catalogues give every member, as a JSON parser reads it', (t) => {
  const files = corpusFiles();
  if (files.length === 0) return t.skip('no corpus beside the repository');
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8');
    const expected = expectedEntries(text);
    const decoded = JSON.parse(text);
    const fromFile = plain(parseJsonFile(file));
    assert.deepEqual(fromFile, expected, file);
    assert.deepEqual(plain(parseJson(text)), fromFile, file);
    for (const message of expected) {
      assert.equal(decoded[JSON.parse(`"${message.key}"`)], message.value, `${file}: ${message.key}`);
    }
  }
});

test('the argument must be a string primitive; the error describes what was passed', () => {
  const convert = (description) =>
    `Failed to convert JavaScript value \`${description}\` into native UTF-8 text \`msgscan::napi::OwnedText\``;
  const named = function f() {};
  const cases = [
    [[], 'Undefined'],
    [[undefined], 'Undefined'],
    [[null], 'Null'],
    [[42], 'Number 42 '],
    [[true], 'Boolean true '],
    [[Symbol('s')], 'Symbol'],
    [[10n], 'BigInt'],
    [[{ a: 1 }], 'Object {"a":1}'],
    [[[1, 2]], 'Object [1,2]'],
    [[new String('x')], 'Object "x"'],
    [[{ toJSON: () => undefined }], null],
    [[named], 'function f(..) '],
    [[() => {}], 'function anonymous(..) '],
  ];
  for (const parse of [parseJson, parseJsonFile]) {
    for (const [args, description] of cases) {
      let expected = { code: 'StringExpected', message: convert(description) };
      if (description === null) {
        // stringify gives undefined, which is described in turn.
        expected = { code: 'StringExpected', message: convert('Undefined') };
      }
      assert.throws(() => parse(...args), expected, `${parse.name} ${description}`);
    }
  }
  const error = (() => {
    try {
      parseJson(null);
    } catch (e) {
      return e;
    }
  })();
  assert.equal(Object.getPrototypeOf(error), Error.prototype);
  assert.ok(!Object.hasOwn(error, 'cause'));
});

test('a function whose name is no string fails on the name', () => {
  const f = () => {};
  Object.defineProperty(f, 'name', { value: 7 });
  assert.throws(() => parseJson(f), {
    code: 'StringExpected',
    message:
      'Failed to convert JavaScript value `Number 7 ` into native UTF-8 text `msgscan::napi::OwnedText`',
  });
});

test('extra arguments are ignored', () => {
  assert.deepEqual(plain(parseJson('{"a":"b"}', 5, {})), [entry('a', 'b', 1, 6)]);
});

test('what JSON.stringify throws while describing the argument reaches the caller', () => {
  const circular = {};
  circular.self = circular;
  assert.throws(() => parseJson(circular), (e) => e instanceof TypeError && /circular/i.test(e.message));

  const thrown = new RangeError('from toJSON');
  assert.throws(() => parseJson({ toJSON() { throw thrown; } }), (e) => e === thrown);

  // A thrown non-Error becomes an Error with its text; its `cause` is the thrown value's cause.
  const inner = { tag: 1 };
  const cases = [
    ['boom', 'boom', undefined],
    [{ toString: () => 'object', cause: inner }, 'object', inner],
  ];
  for (const [value, message, cause] of cases) {
    assert.throws(
      () => parseJson({ toJSON() { throw value; } }),
      (e) => {
        assert.equal(Object.getPrototypeOf(e), Error.prototype);
        assert.equal(e.code, 'GenericFailure');
        assert.equal(e.message, message);
        assert.ok(Object.hasOwn(e, 'cause'));
        assert.equal(e.cause, cause);
        return true;
      },
    );
  }
});

test('a cause chain is followed until it loops back, and at most 32 links deep', () => {
  let reads = 0;
  const counted = (text, next) => ({
    toString: () => text,
    get cause() {
      reads += 1;
      return next();
    },
  });
  const a = counted('a', () => b);
  const b = counted('b', () => a);
  assert.throws(() => parseJson({ toJSON() { throw a; } }), (e) => {
    assert.equal(e.message, 'a');
    assert.equal(e.cause, b);
    return true;
  });
  assert.equal(reads, 2, 'the cause of b is a, which was seen already');

  // An endless chain (each `cause` a new object) is cut: 32 records, so 31 reads.
  reads = 0;
  const link = () => counted('link', link);
  assert.throws(() => parseJson({ toJSON() { throw link(); } }), { message: 'link' });
  assert.equal(reads, 31);
});

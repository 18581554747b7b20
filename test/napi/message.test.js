'use strict';
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { Message, parseJson } = require('../..');

const guard = (error) => {
  assert.ok(error instanceof Error);
  assert.equal(error.message, 'Class contains no `constructor`, can not new it!');
  assert.ok(!('code' in error), 'the guard error has no code');
  return true;
};

function sample() {
  return parseJson('{\n  "greeting": "Hello\\nworld",\n  "n": "x"\n}')[0];
}

test('the class cannot be called from JavaScript, with or without new, nor subclassed', () => {
  assert.throws(() => new Message(), guard);
  assert.throws(() => new Message('k', 'v', 1, 2), guard);
  assert.throws(() => Message(), guard);
  class Sub extends Message {}
  assert.throws(() => new Sub(), guard);
  assert.ok(sample() instanceof Message, 'the module itself still makes instances');
});

test('accessors live on the prototype; instances have no own properties', () => {
  const message = sample();
  assert.deepEqual(Reflect.ownKeys(message), []);
  assert.deepEqual(Object.keys(Message.prototype), ['key', 'value', 'line', 'col']);
  for (const name of ['key', 'value', 'line', 'col']) {
    assert.ok(name in message);
    const descriptor = Object.getOwnPropertyDescriptor(Message.prototype, name);
    assert.equal(typeof descriptor.get, 'function', name);
    assert.equal(typeof descriptor.set, 'function', name);
    assert.equal(descriptor.enumerable, true, name);
    assert.equal(descriptor.configurable, true, name);
  }
  assert.deepEqual(
    { key: message.key, value: message.value, line: message.line, col: message.col },
    { key: 'greeting', value: 'Hello\nworld', line: 2, col: 15 },
  );
});

test('setters store what they are given, unchanged', () => {
  const message = sample();
  message.key = 'x\\n';
  message.value = 'a\0b';
  message.line = 5;
  message.col = 4294967295;
  assert.equal(message.key, 'x\\n', 'no escape decoding');
  assert.equal(message.value, 'a\0b');
  assert.equal(message.line, 5);
  assert.equal(message.col, 4294967295);
  message.line = 7.9;
  assert.equal(message.line, 7, 'numbers convert as the host converts them');
});

test('a value holding U+0000 reads back whole', () => {
  const [message] = parseJson('{"k":"x\\u0000y"}');
  assert.equal(message.value, 'x\0y');
});

test('setter errors name the argument and leave the field as it was', () => {
  const message = sample();
  for (const field of ['key', 'value']) {
    assert.throws(
      () => (message[field] = 5),
      {
        code: 'StringExpected',
        message:
          'Failed to convert JavaScript value `Number 5 ` into native UTF-8 text `msgscan::napi::OwnedText`',
      },
      field,
    );
  }
  const cases = [
    ['5', 'String'],
    [undefined, 'Undefined'],
    [null, 'Null'],
    [true, 'Boolean'],
    [Symbol('s'), 'Symbol'],
    [{}, 'Object'],
    [() => 1, 'Function'],
    [5n, 'BigInt'],
  ];
  for (const field of ['line', 'col']) {
    for (const [value, type] of cases) {
      assert.throws(
        () => (message[field] = value),
        {
          code: 'NumberExpected',
          message: `Failed to convert JavaScript value of type \`${type}\` into native \`std::uint32_t\``,
        },
        `${field} ${type}`,
      );
    }
  }
  assert.deepEqual(
    [message.key, message.value, message.line, message.col],
    ['greeting', 'Hello\nworld', 2, 15],
  );
});

test('accessors called on something that is not a Message, or without an argument', () => {
  const { get, set } = Object.getOwnPropertyDescriptor(Message.prototype, 'key');
  const unwrapFailure = {
    code: 'InvalidArg',
    message: 'Failed to unwrap exclusive reference of `Message` type from napi value',
  };
  assert.throws(() => get.call({}), unwrapFailure);
  assert.throws(() => set.call({}, 'x'), unwrapFailure);
  assert.throws(() => Object.getOwnPropertyDescriptor(Message.prototype, 'line').get.call({}), unwrapFailure);
  assert.throws(() => set.call(sample()), {
    code: 'InvalidArg',
    message: '1 arguments required by received 0.',
  });
  assert.throws(() => set.call({}), { message: '1 arguments required by received 0.' });
});

test('inspection shows the fields, and copes with objects that wrap no entry', () => {
  const { inspect } = require('node:util');
  assert.equal(
    inspect(sample()),
    "Message { key: 'greeting', value: 'Hello\\nworld', line: 2, col: 15 }",
  );
  const custom = Message.prototype[inspect.custom];
  assert.equal(custom.call(Object.create(Message.prototype), 2, {}, inspect), 'Message {}');
});

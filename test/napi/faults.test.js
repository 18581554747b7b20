'use strict';
// Failures that JavaScript alone cannot provoke, through the test addon: a named host function
// made to fail with a chosen status (optionally with an exception thrown first, as when
// JavaScript code run by the host throws).
const assert = require('node:assert/strict');
const { afterEach, test } = require('node:test');
const { loadTestAddon, runNode } = require('../support/common.js');

const { Message, parseJson, parseJsonFile, testing } = loadTestAddon();
afterEach(() => testing.reset());

const catalogue = '{"a":"1","b":"2","c":"3"}';
const sample = () => parseJson(catalogue)[0];
const failing = (name, status, options) => testing.failCall(name, status, options);

test('a failed host call reaches JavaScript as a plain Error with the status name as code', () => {
  const statuses = [
    [1, 'InvalidArg'],
    [9, 'GenericFailure'],
    [22, 'NoExternalBuffersAllowed'],
    [23, 'Unknown'],
    [-1, 'Unknown'],
  ];
  for (const [status, code] of statuses) {
    failing('napi_get_cb_info', status);
    assert.throws(
      () => parseJson(catalogue),
      (e) => {
        assert.equal(Object.getPrototypeOf(e), Error.prototype);
        assert.equal(e.code, code);
        assert.equal(e.message, 'Failed to initialize napi function call.');
        assert.ok(!Object.hasOwn(e, 'cause'));
        return true;
      },
      String(status),
    );
  }
});

test('an exception already pending in the host wins over the module own error', () => {
  for (const status of [9, 10]) {
    failing('napi_create_array', status, { throwFirst: true });
    assert.throws(
      () => parseJson(catalogue),
      { code: 'INJECTED', message: 'injected failure of napi_create_array' },
      String(status),
    );
  }
});

test('parse function failures carry their step', () => {
  const convert = (start, description) =>
    `${start} \`${description}\` into native UTF-8 text \`msgscan::napi::OwnedText\``;
  const cases = [
    ['napi_get_cb_info', {}, () => parseJsonFile('x'), 'Failed to initialize napi function call.'],
    ['napi_get_value_string_utf8', { after: 1 }, () => parseJson('{}'), convert('Failed to convert napi', 'String')],
    ['napi_typeof', {}, () => parseJson(1), ''],
    ['napi_create_array', {}, () => parseJson(catalogue), 'Failed to create napi Array'],
    ['napi_create_array', {}, () => parseJson(''), 'Failed to create napi Array'],
    ['napi_set_element', {}, () => parseJson(catalogue), 'Failed to set element with index `0`'],
    ['napi_set_element', { after: 2 }, () => parseJson(catalogue), 'Failed to set element with index `2`'],
    ['napi_coerce_to_string', {}, () => parseJson(5), 'Failed to coerce JavaScript value to string'],
    ['napi_get_global', {}, () => parseJson({}), 'Failed to get the global object'],
    ['napi_get_named_property', {}, () => parseJson({}), 'Failed to get `JSON` from the global object'],
    ['napi_get_named_property', { after: 1 }, () => parseJson({}), 'Failed to get `JSON.stringify`'],
    ['napi_call_function', {}, () => parseJson({}), 'Failed to call `JSON.stringify`'],
    ['napi_get_named_property', {}, () => parseJson(() => {}), 'Failed to get the `name` of a function'],
  ];
  for (const [name, options, call, message] of cases) {
    failing(name, 9, options);
    assert.throws(call, { code: 'GenericFailure', message }, `${name} ${JSON.stringify(options)}`);
    testing.reset();
  }
});

test('Message instance creation failures name the native type', () => {
  const cases = [
    ['napi_get_reference_value', 'Failed to get constructor reference of class `msgscan::napi::Message`'],
    ['napi_new_instance', 'Failed to construct class `msgscan::napi::Message`'],
    ['napi_wrap', 'Failed to wrap native object of class `msgscan::napi::Message`'],
  ];
  for (const [name, message] of cases) {
    failing(name, 9);
    assert.throws(() => parseJson(catalogue), { code: 'GenericFailure', message }, name);
    assert.deepEqual(parseJson('{}'), [], 'a call without entries needs no instance');
    testing.reset();
    assert.throws(() => new Message(), { message: 'Class contains no `constructor`, can not new it!' });
  }
  // The constructor is looked up once per call, not per entry.
  failing('napi_get_reference_value', 9, { after: 1 });
  assert.equal(parseJson(catalogue).length, 3);
});

test('accessor failures carry their step', () => {
  const message = sample();
  const cases = [
    ['napi_get_cb_info', () => message.key, 'Failed to initialize napi function call.'],
    ['napi_get_cb_info', () => (message.line = 1), 'Failed to initialize napi function call.'],
    ['napi_unwrap', () => message.value, 'Failed to unwrap exclusive reference of `Message` type from napi value'],
    ['napi_unwrap', () => (message.key = 'x'), 'Failed to unwrap exclusive reference of `Message` type from napi value'],
    ['napi_create_string_utf8', () => message.key, 'Failed to convert native text `msgscan::SharedText` into a JavaScript string'],
    ['napi_create_uint32', () => message.col, 'Failed to convert native `std::uint32_t` into a JavaScript number'],
    ['napi_get_value_string_utf8', () => (message.key = 'x'), 'Failed to convert JavaScript value `String` into native UTF-8 text `msgscan::napi::OwnedText`'],
    ['napi_typeof', () => (message.line = 'x'), ''],
  ];
  for (const [name, call, text] of cases) {
    failing(name, 9);
    assert.throws(call, { code: 'GenericFailure', message: text }, name);
    testing.reset();
  }
  assert.deepEqual([message.key, message.value, message.line], ['a', '1', 1], 'failed setters change nothing');

  failing('napi_get_undefined', 9);
  assert.throws(() => (message.key = 'stored'), { code: 'GenericFailure', message: 'Failed to create napi undefined value' });
  testing.reset();
  assert.equal(message.key, 'stored', 'the field is stored before undefined is made');
});

test('failures of the release of a captured reference only write a line', () => {
  const throwError = `
    const { parseJson, testing } = require(testAddonPath);
    testing.failCall(process.argv[1], 9, { after: 1 });
    const thrown = new Error('from toJSON');
    let caught;
    try { parseJson({ toJSON() { throw thrown; } }); } catch (e) { caught = e; }
    process.stdout.write(String(caught === thrown));
  `;
  const cases = [
    ['napi_reference_unref', 'unref error reference failed: GenericFailure\n'],
    ['napi_delete_reference', 'delete error reference failed: GenericFailure\n'],
  ];
  // The reference whose release fails stays behind by design: a leak checker must not count it.
  const env = process.env.ASAN_OPTIONS
    ? { ...process.env, ASAN_OPTIONS: `${process.env.ASAN_OPTIONS}:detect_leaks=0` }
    : process.env;
  for (const [name, line] of cases) {
    const result = runNode(throwError, { args: [name], env });
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stdout, 'true', 'the caller still gets the thrown error');
    assert.equal(result.stderr, line);
  }
});

test('broken host invariants end the process with a diagnostic', () => {
  const cases = [
    [`testing.failCall('napi_is_exception_pending', 9); parseJson(1);`, 'Check exception status failed'],
    [
      `testing.failCall('napi_create_array', 9, { throwFirst: true });
       testing.failCall('napi_get_and_clear_last_exception', 9); parseJson('{}');`,
      'Get and clear last exception failed',
    ],
    [
      `testing.failCall('napi_get_reference_value', 9, { after: 1 });
       parseJson({ toJSON() { throw { cause: {} }; } });`,
      'Convert cause Error to napi_value should never error',
    ],
  ];
  for (const [script, message] of cases) {
    const child = runNode(`const { parseJson, testing } = require(testAddonPath);\n${script}`);
    assert.equal(child.signal, 'SIGABRT', `${message}: ${child.stderr}`);
    assert.match(child.stderr, new RegExp(`^msgscan: fatal error on thread \\d+ at \\S+:\\d+ .*: ${message}\\n`));
  }
});

test('a thread without a registered constructor cannot make instances', () => {
  const child = runNode(`
    const { parseJson, testing } = require(testAddonPath);
    testing.forgetConstructors();
    try { parseJson('{"a":"b"}'); } catch (e) { process.stdout.write(JSON.stringify([e.code, e.message])); }
  `);
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), [
    'InvalidArg',
    'Class `Message` has no constructor on this thread: can not convert the native `msgscan::napi::Message` into a JavaScript value',
  ]);
});

test('registration failures are thrown from the load, the first one winning', () => {
  const cases = [
    ['napi_create_function', {}, 'Failed to register function `parse_json`', []],
    ['napi_create_function', { after: 1 }, 'Failed to register function `parse_json_file`', ['parseJson']],
    ['napi_create_function', { times: 3 }, 'Failed to register function `parse_json`', []],
    ['napi_create_function', { after: 3 }, 'Failed to register function `scanUtf8Spans`', ['parseJson', 'parseJsonFile', 'testing', 'Message', 'scanTextSpans']],
    ['napi_set_named_property', {}, 'Failed to register export `parseJson`', []],
    ['napi_define_class', {}, 'Failed to register class `Message`', ['parseJson', 'parseJsonFile', 'testing']],
  ];
  for (const [name, options, message, keys] of cases) {
    const child = runNode(`
      const { testing } = require(testAddonPath);
      testing.failCall(${JSON.stringify(name)}, 9, ${JSON.stringify(options)});
      const again = { exports: {} };
      let error = null;
      try { process.dlopen(again, testAddonPath); } catch (e) { error = [e.code, e.message]; }
      process.stdout.write(JSON.stringify({ error, keys: Object.keys(again.exports) }));
    `);
    assert.equal(child.status, 0, child.stderr);
    assert.deepEqual(JSON.parse(child.stdout), { error: ['GenericFailure', message], keys }, `${name} ${JSON.stringify(options)}`);
  }
});

test('a host function the host lacks writes one line and reports success without output', () => {
  const child = runNode(`
    const { parseJson, testing } = require(testAddonPath);
    testing.unload('napi_create_array');
    process.stdout.write(String(parseJson('{}')));
  `);
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stderr, 'Node-API symbol napi_create_array has not been loaded\n');
  assert.equal(child.stdout, 'undefined', 'no array was made, so none is returned');
});

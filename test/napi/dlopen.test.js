'use strict';
// Its own file (so its own process): a second registration replaces the thread's Message class.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { addonPath } = require('../support/common.js');

test('a second dlopen on one thread gives a new set of exports whose Message is used from then on', () => {
  const first = require(addonPath);
  const second = { exports: {} };
  process.dlopen(second, addonPath);

  assert.deepEqual(Object.keys(second.exports).slice(0, 3), ['parseJson', 'parseJsonFile', 'Message']);
  assert.notEqual(second.exports.parseJson, first.parseJson);
  assert.notEqual(second.exports.Message, first.Message);
  for (const parseJson of [first.parseJson, second.exports.parseJson]) {
    const [message] = parseJson('{"a":"b"}');
    assert.ok(message instanceof second.exports.Message);
    assert.ok(!(message instanceof first.Message));
    assert.equal(message.value, 'b');
  }
});

'use strict';
// The core that the browser entry is bundled from: esbuild takes nothing of Node.js into it, its
// argument errors read as Node's own (util.inspect's text without node:util), and the entry's
// declarations type-check.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');
const { inspect } = require('node:util');
const esbuild = require('esbuild');
const { browserBuildOptions } = require('../../scripts/browser-bundle.js');
const { showObjectBriefly, showPrimitive } = require('../../lib/core/show_value.js');
const { root } = require('../support/common.js');

const wasmFile = path.join(root, 'wasm', 'msgscan.wasm');

test('the browser bundle holds the core alone, and a node:* import in it fails the build', { skip: !fs.existsSync(wasmFile) && `${wasmFile} is missing` }, async () => {
  const { metafile } = await esbuild.build({ ...browserBuildOptions(), write: false, metafile: true });
  const inputs = Object.keys(metafile.inputs).sort();
  assert.ok(inputs.includes('lib/scan.js') && inputs.includes('lib/catalog.js') && inputs.includes('lib/compare.js'), inputs.join(' '));
  const outside = inputs.filter((input) => !/^lib\/(?!node\/|native\.js$|wasm\.js$)/.test(input) && input !== 'wasm/msgscan.wasm');
  assert.deepEqual(outside, []);

  // The same options refuse what a Node.js-only module would bring in.
  const entry = { ...browserBuildOptions(), entryPoints: undefined, stdin: { contents: "require('./lib/node/files.js');", resolveDir: root } };
  await assert.rejects(esbuild.build({ ...entry, write: false }), /Could not resolve "node:buffer"/);
});

// Strings made of the units inspect treats apart: quotes of each kind, `${`, backslashes, C0 and
// C1 controls, line breaks (inspect splits long strings after each), lone and paired surrogates;
// at lengths on both sides of inspect's bounds (16 and 76 for splitting, 100, 10,000 for cutting).
function* hostileStrings(count, seed) {
  const units = ['a', "'", '"', '`', '${', '$', '{', '\\', '\n', '\r', '\t', '\b', '\f', '\v', '\0', '\x1b', '\x7f', '\x85', '\x9f', '\xa0', 'é', '\u2028', '\ud800', '\udc00', '\ud83d\ude00', ' '];
  const lengths = [0, 1, 5, 16, 17, 28, 30, 76, 77, 101, 300, 10000, 10001, 10003];
  let state = seed;
  const next = (n) => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return state % n;
  };
  for (let i = 0; i < count; i++) {
    const length = lengths[next(lengths.length)];
    let text = '';
    while (text.length < length) text += next(3) === 0 ? units[next(units.length)] : 'x';
    yield text;
  }
}

test('primitives read as util.inspect shows them', () => {
  for (const text of hostileStrings(3000, 5)) assert.equal(showPrimitive(text), inspect(text), JSON.stringify(text.slice(0, 200)));
  const others = [0, -0, NaN, Infinity, -Infinity, 1e21, 1e-7, 5e-324, -1.5, 2 ** 53, 0n, -12n, 10n ** 40n, true, false, undefined, null,
    Symbol(), Symbol(''), Symbol('s'), Symbol('a\nb\'"'), Symbol.iterator, Symbol.for('k')];
  for (const value of others) assert.equal(showPrimitive(value), inspect(value), String(inspect(value)));
});

test('objects without a constructor name read as util.inspect shows them at depth -1', () => {
  const prototypes = {
    none: null,
    Object: Object.prototype,
    Array: Array.prototype,
    'no constructor': Object.create(null),
    'anonymous class': (class {}).prototype,
    tagged: Object.create(Object.prototype, { [Symbol.toStringTag]: { value: 'Tag' } }),
    'tagged, no constructor': Object.create(null, { [Symbol.toStringTag]: { value: 'Tag' } }),
  };
  const hidden = (object, key, value) => Object.defineProperty(object, key, { value });
  const bodies = {
    empty: () => ({}),
    'a key': () => ({ a: 1 }),
    'a symbol': () => ({ [Symbol('s')]: 1 }),
    'a hidden symbol': () => hidden({}, Symbol('h'), 1),
    'a hidden key': () => hidden({}, 'h', 1),
    'a constructor that is no function': () => ({ constructor: 5 }),
    'a constructor not in the chain': () => ({ constructor: function Named() {}, a: 1 }),
    'an own tag': () => ({ [Symbol.toStringTag]: 'Own' }),
    'a hidden own tag': () => hidden({}, Symbol.toStringTag, 'Hidden'),
    'a hidden own tag and a key': () => hidden({ a: 1 }, Symbol.toStringTag, 'Hidden'),
    'an empty tag': () => hidden({ a: 1 }, Symbol.toStringTag, ''),
    'an empty array': () => [],
    'an array': () => [1, 2],
    'an array with holes': () => [, ,],
    'an array with a key': () => Object.assign([], { x: 1 }),
    'an array whose constructor is no function': () => hidden([1], 'constructor', 5),
  };
  for (const [protoName, prototype] of Object.entries(prototypes)) {
    for (const [bodyName, make] of Object.entries(bodies)) {
      const value = Object.setPrototypeOf(make(), prototype);
      assert.equal(showObjectBriefly(value), inspect(value, { depth: -1 }), `${bodyName} on ${protoName}`);
    }
  }
  const revoked = Proxy.revocable({}, {});
  revoked.revoke();
  assert.equal(showObjectBriefly(revoked.proxy), inspect(revoked.proxy, { depth: -1 }));
});

test('the browser entry\'s declarations type-check as a page uses them', () => {
  const tsc = path.join(root, 'node_modules', 'typescript', 'bin', 'tsc');
  const run = spawnSync(process.execPath, [tsc, '-p', path.join(__dirname, 'types')], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout + run.stderr);
});

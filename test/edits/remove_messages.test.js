'use strict';
// removeMessages against its model, removeMessage once per key (each on the text the one before
// left): random catalogues of every layout in varied formatting (indentation, tabs, CRLF, one
// line, colon spacing, escaped non-ASCII, empty objects, no final newline, names holding the
// separator, arrays) and random keys (messages, objects, ARB metadata, missing keys, a key given
// twice, keys as strings and as paths), shuffled, with and without keepEmpty: the same text byte
// for byte, or the same refusal. Then its cost: the units it reads and writes grow linearly with
// the keys removed.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const msgscan = require('../..');

const { removeMessage, removeMessages, applyEdits } = msgscan;
const SEED = Number(process.env.MSGSCAN_EDIT_SEED ?? 43);
const CASES = Number(process.env.MSGSCAN_EDIT_CASES ?? 1500);

function random(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  return { next, int, pick: (items) => items[int(items.length)], chance: (p) => next() < p };
}

const NAMES = ['a', 'b', 'menu', 'save', 'zeta', 'Ärger', 'x y', 'q"t', '日本', '😀', 'Z', 'a.b', '@a'];
const VALUES = ['Hello', 'line\nbreak', 'say "hi"', 'ünï', '😀 ok', '{name}', '', 'tab\t'];

// A catalogue's tree (objects of strings) for a layout; in nested, now and then an array.
function tree(rng, layout, depth = 0) {
  const object = {};
  const count = depth === 0 ? 1 + rng.int(7) : rng.int(4);
  for (let k = 0; k < count; k++) {
    const name = rng.pick(NAMES) + (rng.chance(0.5) ? rng.int(9) : '');
    if (layout === 'messages') object[name] = { message: rng.pick(VALUES) };
    else if (layout === 'nested' && depth < 3 && rng.chance(0.4)) object[name] = tree(rng, layout, depth + 1);
    else if (layout === 'nested' && rng.chance(0.04)) object[name] = [rng.pick(VALUES), rng.pick(VALUES), { c: rng.pick(VALUES) }];
    else object[name] = rng.pick(VALUES);
    if (layout === 'arb' && rng.chance(0.5)) object[`@${name}`] = { description: rng.pick(VALUES) };
  }
  return object;
}

function write(rng, model) {
  const unit = rng.pick(['  ', '    ', '\t']);
  const newline = rng.chance(0.3) ? '\r\n' : '\n';
  const colon = rng.pick([': ', ':', ' : ']);
  const comma = rng.pick([',', ' ,', ',']);
  const oneLine = rng.chance(0.2);
  const escape = rng.chance(0.2);
  const empty = rng.pick(['{}', '{ }', 'lines']);
  const encode = (value) => {
    const token = JSON.stringify(value);
    return escape ? token.replace(/[^\x00-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`) : token;
  };
  const value = (item, indent) => (typeof item === 'string' ? encode(item) : Array.isArray(item) ? `[${item.map((e) => value(e, indent)).join(', ')}]` : object(item, indent + unit));
  const object = (item, indent) => {
    const entries = Object.entries(item);
    if (entries.length === 0) return empty === 'lines' ? (oneLine ? '{}' : `{${newline}${indent}}`) : empty;
    const inner = indent + unit;
    const members = entries.map(([name, member]) => encode(name) + colon + value(member, indent));
    if (oneLine) return `{${members.join(`${comma} `)}}`;
    return `{${newline}${inner}${members.join(`${comma}${newline}${inner}`)}${newline}${indent}}`;
  };
  return object(model, '') + (rng.chance(0.6) ? newline : '');
}

// Every member's path, objects and ARB metadata too, with array elements' indices.
function paths(item, prefix = []) {
  const out = [];
  for (const [name, value] of Array.isArray(item) ? item.entries() : Object.entries(item)) {
    const path = [...prefix, name];
    out.push(path);
    if (typeof value === 'object' && !('message' in value) && !(typeof name === 'string' && name.startsWith('@'))) out.push(...paths(value, path));
  }
  return out;
}

function shuffle(rng, items) {
  for (let k = items.length - 1; k > 0; k--) {
    const j = rng.int(k + 1);
    [items[k], items[j]] = [items[j], items[k]];
  }
  return items;
}

// removeMessage once per key, or the refusal it meets; with 'auto', in the layout of the text
// given, which removeMessages reads once.
function model(text, keys, options) {
  try {
    if (options.layout === 'auto') options = { ...options, layout: msgscan.scanCatalog(text).layout };
    for (const key of keys) text = applyEdits(text, removeMessage(text, key, options));
    return { text };
  } catch (error) {
    return { code: error.code };
  }
}

function batched(text, keys, options) {
  try {
    return { text: applyEdits(text, removeMessages(text, keys, options)) };
  } catch (error) {
    return { code: error.code };
  }
}

function makeCase(rng) {
  const layout = rng.pick(['nested', 'nested', 'nested', 'flat', 'arb', 'messages']);
  const catalogue = tree(rng, layout);
  if (layout === 'arb' && rng.chance(0.7)) catalogue['@@locale'] = 'en';
  const text = write(rng, catalogue);
  // Flat and the others take one member name; in nested a path, or its join where that names it.
  const all = paths(catalogue).filter((path) => layout === 'nested' || path.length === 1);
  const key = (path) => {
    if (layout !== 'nested') return path[0];
    return rng.chance(0.5) ? path.join('.') : path;
  };
  let keys = all.filter(() => rng.chance(0.5)).map(key);
  if (rng.chance(0.3)) keys.push(layout === 'nested' ? ['missing', 'x'] : 'missing');
  if (rng.chance(0.2) && keys.length > 0) keys.push(keys[0]);
  if (rng.chance(0.05)) keys.push(rng.pick([7, [], '\ud800']));
  if (rng.chance(0.5)) keys = shuffle(rng, keys);
  const options = { layout: rng.chance(0.8) ? layout : 'auto' };
  if (rng.chance(0.4)) options.keepEmpty = true;
  return { text, keys, options };
}

test(`removeMessages gives the text of removeMessage once per key (${CASES} seeded cases)`, () => {
  const rng = random(SEED);
  let refused = 0;
  let changed = 0;
  for (let c = 0; c < CASES; c++) {
    const { text, keys, options } = makeCase(rng);
    const expected = model(text, keys, options);
    if (expected.code !== undefined) refused++;
    else if (expected.text !== text) changed++;
    assert.deepEqual(batched(text, keys, options), expected, JSON.stringify({ c, text, keys, options }));
  }
  // Refusals and removals were both tried.
  assert.ok(refused > 0 && changed > CASES / 2, `${refused} refused, ${changed} changed of ${CASES}`);
});

test('removeMessages: removals that interact', () => {
  const cases = [
    // The object left empty goes, then its parent; with keepEmpty both stay as {}.
    ['{\n  "a": {\n    "b": {"c": "C"},\n    "d": "D"\n  },\n  "e": "E"\n}\n', ['a.b.c', 'a.d'], { layout: 'nested' }, '{\n  "e": "E"\n}\n'],
    ['{"a": {"b": "B"}, "e": "E"}', ['a.b'], { layout: 'nested', keepEmpty: true }, '{"a": {}, "e": "E"}'],
    // A message whose key is a name holding the separator; once it is gone the key is its split.
    ['{"a.b": "1", "a": {"b": {"c": "2"}}}', ['a.b', 'a.b'], { layout: 'nested' }, '{}'],
    // ARB metadata goes with its message; removing the metadata itself leaves `@@…` alone.
    ['{"@@locale": "en", "x": "X", "@x": {}, "y": "Y"}', ['x', '@x', 'y'], { layout: 'arb' }, '{"@@locale": "en"}'],
    // Array elements renumber as each goes; the array left empty goes too.
    ['{"l": ["a", "b", "c"], "m": "M"}', [['l', 0], ['l', 0], 'l.0'], { layout: 'nested' }, '{"m": "M"}'],
    ['{"l": ["a", "b", "c"], "m": "M"}', [['l', 0], 'l.1'], { layout: 'nested' }, '{"l": ["b"], "m": "M"}'],
  ];
  for (const [text, keys, options, expected] of cases) {
    assert.equal(applyEdits(text, removeMessages(text, keys, options)), expected, text);
    assert.deepEqual(batched(text, keys, options), model(text, keys, options), text);
  }
});

test('removeMessages checks its arguments and the text', () => {
  const text = '{"a": "A", "b": "B"}';
  assert.throws(() => removeMessages(text, 'a'), { code: 'ERR_INVALID_ARG_TYPE', message: /"keys"/ });
  assert.throws(() => removeMessages(text, null), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => removeMessages(text, ['a', 7]), { code: 'ERR_INVALID_ARG_TYPE', message: /keys\[1\]/ });
  assert.throws(() => removeMessages('{"l": ["a"]}', [['l', 0], 7]), { code: 'ERR_INVALID_ARG_TYPE', message: /keys\[1\]/ });
  assert.throws(() => removeMessages(text, [['a', 'b']], { layout: 'flat' }), { code: 'ERR_INVALID_ARG_VALUE', message: /keys\[0\]/ });
  assert.throws(() => removeMessages(text, ['\ud800']), { code: 'ERR_INVALID_ARG_VALUE' });
  assert.throws(() => removeMessages(text, ['a'], { keepEmpty: 1 }), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => removeMessages(7, ['a']), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => removeMessages('{"a": "A",}', ['a']), { code: 'ERR_MSGSCAN_SYNTAX' });
  assert.throws(() => removeMessages('{"a": "A", "a": "B"}', ['a']), { code: 'ERR_MSGSCAN_DUPLICATE_KEY' });
  // A key the text lacks removes nothing, as for removeMessage; any iterable of keys will do.
  assert.deepEqual(removeMessages(text, ['z']), []);
  assert.deepEqual(removeMessages(text, new Set(['b', 'z'])), removeMessage(text, 'b'));
  assert.deepEqual(removeMessages(text, []), []);
});

// The work of removeMessages in units of text: what its scan reads and what its edits hold. A
// pass per key would read the whole text once per key.
test('removing keys takes work linear in their number', () => {
  const work = (count, layout) => {
    const catalogue = {};
    for (let k = 0; k < count; k++) {
      if (layout === 'flat') catalogue[`key${k}`] = `Value ${k}`;
      else (catalogue[`section${k % (count / 4)}`] ??= {})[`key${k}`] = `Value ${k}`;
    }
    const text = JSON.stringify(catalogue, null, 2);
    const keys = Object.entries(catalogue).flatMap(([name, value]) => (typeof value === 'string' ? [name] : Object.keys(value).map((key) => `${name}.${key}`)));
    let read = 0;
    const counted = new Proxy(msgscan.scanCatalog, {
      apply(target, self, args) {
        read += args[0].length;
        return Reflect.apply(target, self, args);
      },
    });
    const edits = require('../../lib/edits').makeEditors(counted).removeMessages(text, keys.filter((_, k) => k % 2 === 1), { layout: 'auto' });
    const written = edits.reduce((sum, edit) => sum + edit.length + edit.content.length, 0);
    return read + text.length + written;
  };
  for (const layout of ['flat', 'nested']) {
    const [small, large] = [work(2000, layout), work(4000, layout)];
    assert.ok(large / small < 2.3, `${layout}: 2,000 keys: ${small} units; 4,000: ${large}`);
  }
});

// The members searched for a member's place in its object: every object of the text has keys
// removed, half of them every key, so that they go from the root and the root is searched for
// each object that stays. A search of the object's members per object is quadratic.
test('removing keys from many objects searches no object once per object', () => {
  const searched = (count) => {
    const catalogue = {};
    for (let s = 0; s < count; s++) catalogue[`s${s}`] = { a: 'A', b: 'B' };
    const text = JSON.stringify(catalogue, null, 2);
    const keys = Object.keys(catalogue).flatMap((name, s) => (s % 2 === 0 ? [`${name}.a`, `${name}.b`] : [`${name}.a`]));
    let units = 0;
    const { indexOf } = Array.prototype;
    Array.prototype.indexOf = function counted(...args) {
      units += this.length;
      return Reflect.apply(indexOf, this, args);
    };
    try {
      assert.equal(Object.keys(JSON.parse(applyEdits(text, removeMessages(text, keys, { layout: 'nested' })))).length, count / 2);
    } finally {
      Array.prototype.indexOf = indexOf;
    }
    return units + text.length;
  };
  const [small, large] = [searched(2000), searched(4000)];
  assert.ok(large / small < 2.3, `2,000 objects: ${small} units; 4,000: ${large}`);
});

test('removing 100,000 keys from one object, and from 25,000 objects, finishes in a bounded time', () => {
  // Well under a second each when each removal is a lookup; a lookup that scans an object's
  // members, or a pass over the objects for each one removed, takes minutes.
  const script = `const msgscan = require(${JSON.stringify(require.resolve('../..'))});
    const keys = Array.from({ length: 200000 }, (_, k) => 'key' + k);
    const flat = JSON.stringify(Object.fromEntries(keys.map((k) => [k, 'v'])), null, 2);
    const a = JSON.parse(msgscan.applyEdits(flat, msgscan.removeMessages(flat, keys.filter((_, k) => k % 2 === 1), { layout: 'flat' })));
    const nested = {};
    keys.forEach((k, n) => ((nested['s' + (n % 50000)] ??= {})[k] = 'v'));
    const text = JSON.stringify(nested, null, 2);
    const gone = keys.flatMap((k, n) => (n % 2 === 1 ? ['s' + (n % 50000) + '.' + k] : []));
    const b = JSON.parse(msgscan.applyEdits(text, msgscan.removeMessages(text, gone, { layout: 'nested' })));
    process.stdout.write(Object.keys(a).length + ' ' + Object.keys(b).length);`;
  const r = require('node:child_process').spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 30000 });
  assert.deepEqual([r.status, r.stdout], [0, '100000 25000'], r.stderr);
});

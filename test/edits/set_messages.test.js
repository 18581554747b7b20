'use strict';
// setMessages against its model, setMessage once per entry (each on the text the one before
// left): random catalogues of every layout in varied formatting (indentation, tabs, CRLF, one
// line, colon spacing, escaped non-ASCII, empty objects, no final newline) and random entries
// (missing keys with new parents, existing keys, a key given twice, keys that run into a string),
// in the base's order, shuffled, with and without `order`: the same text byte for byte, or the
// same refusal. Then its cost: the units it reads and builds grow linearly with the keys added.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const msgscan = require('../..');

const { setMessage, setMessages, applyEdits } = msgscan;
const SEED = Number(process.env.MSGSCAN_EDIT_SEED ?? 41);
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

const NAMES = ['a', 'b', 'menu', 'save', 'zeta', 'Ärger', 'x y', 'q"t', '日本', '😀', 'Z', '@@x', '@a'];
const VALUES = ['Hello', 'line\nbreak', 'say "hi"', 'ünï', '😀 ok', '{name}', '', 'tab\t'];

// A base tree (nested objects of strings) for a layout; a translation is a pruned copy.
function tree(rng, layout, depth = 0) {
  const object = {};
  const count = depth === 0 ? 1 + rng.int(7) : rng.int(4);
  for (let k = 0; k < count; k++) {
    const name = rng.pick(NAMES) + (rng.chance(0.5) ? rng.int(9) : '');
    if (layout === 'messages') object[name] = { message: rng.pick(VALUES) };
    else if (layout === 'nested' && depth < 3 && rng.chance(0.4)) object[name] = tree(rng, layout, depth + 1);
    else object[name] = rng.pick(VALUES);
    // ARB metadata, which a new message goes after when it follows its sibling.
    if (layout === 'arb' && rng.chance(0.5)) object[`@${name}`] = { description: rng.pick(VALUES) };
  }
  return object;
}

function prune(rng, object) {
  const out = {};
  for (const [name, value] of Object.entries(object)) {
    if (rng.chance(0.4)) continue;
    out[name] = typeof value === 'string' || 'message' in value || name.startsWith('@') ? value : prune(rng, value);
  }
  return out;
}

function write(rng, model) {
  const unit = rng.pick(['  ', '    ', '\t']);
  const newline = rng.chance(0.3) ? '\r\n' : '\n';
  const colon = rng.pick([': ', ':', ' : ']);
  const oneLine = rng.chance(0.2);
  const escape = rng.chance(0.2);
  const empty = rng.pick(['{}', '{ }', 'lines']);
  const encode = (value) => {
    const token = JSON.stringify(value);
    return escape ? token.replace(/[^\x00-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`) : token;
  };
  const object = (value, indent) => {
    const entries = Object.entries(value);
    if (entries.length === 0) return empty === 'lines' ? (oneLine ? '{}' : `{${newline}${indent}}`) : empty;
    const inner = indent + unit;
    const members = entries.map(([name, item]) => encode(name) + colon + (typeof item === 'string' ? encode(item) : object(item, inner)));
    if (oneLine) return `{${members.join(', ')}}`;
    return `{${newline}${inner}${members.join(`,${newline}${inner}`)}${newline}${indent}}`;
  };
  return object(model, '') + (rng.chance(0.6) ? newline : '');
}

function paths(object, prefix = []) {
  const out = [];
  for (const [name, value] of Object.entries(object)) {
    if (name.startsWith('@')) continue; // ARB metadata
    if (typeof value === 'string' || 'message' in value) out.push([...prefix, name]);
    else out.push(...paths(value, [...prefix, name]));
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

// setMessage once per entry, or the refusal it meets. With 'auto', in the layout of the text given:
// setMessage would detect it again from each text, where an added `@name` can make a file ARB.
function model(text, entries, options) {
  try {
    if (options.layout === 'auto') options = { ...options, layout: msgscan.scanCatalog(text).layout };
    for (const [key, value] of entries) text = applyEdits(text, setMessage(text, key, value, options));
    return { text };
  } catch (error) {
    return { code: error.code };
  }
}

function batched(text, entries, options) {
  try {
    return { text: applyEdits(text, setMessages(text, entries, options)) };
  } catch (error) {
    return { code: error.code };
  }
}

function makeCase(rng) {
  const layout = rng.pick(['nested', 'nested', 'flat', 'arb', 'messages']);
  const base = tree(rng, layout);
  if (layout === 'arb') base['@@locale'] = 'en';
  const translation = prune(rng, base);
  const text = write(rng, translation);
  const basePaths = paths(base).filter((path) => !path[0].startsWith('@@'));
  const key = (path) => (layout === 'nested' && rng.chance(0.5) && !path.some((name) => name.includes('.')) ? path.join('.') : path);
  let entries = basePaths.filter(() => rng.chance(0.7)).map((path) => [key(path), rng.pick(VALUES)]);
  if (rng.chance(0.2) && entries.length > 0) entries.push([entries[0][0], 'again']);
  if (layout === 'nested' && rng.chance(0.15) && basePaths.length > 0) entries.push([[...basePaths[0], 'under'], 'x']);
  if (rng.chance(0.3)) entries = shuffle(rng, entries);
  const options = { layout: rng.chance(0.8) ? layout : 'auto' };
  if (rng.chance(0.7)) options.order = basePaths.map((path) => (layout === 'nested' ? path : path[0]));
  return { text, entries, options };
}

test(`setMessages gives the text of setMessage once per entry (${CASES} seeded cases)`, () => {
  const rng = random(SEED);
  let refused = 0;
  for (let c = 0; c < CASES; c++) {
    const { text, entries, options } = makeCase(rng);
    const expected = model(text, entries, options);
    if (expected.code !== undefined) refused++;
    assert.deepEqual(batched(text, entries, options), expected, JSON.stringify({ c, text, entries, options }));
  }
  // Both outcomes were tried.
  assert.ok(refused > 0 && refused < CASES, `${refused} of ${CASES} refused`);
});

test('setMessages checks its entries', () => {
  const text = '{"a": "A"}';
  assert.throws(() => setMessages(text, 'a'), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => setMessages(text, [['b']]), { code: 'ERR_INVALID_ARG_TYPE', message: /entries\[0\]/ });
  assert.throws(() => setMessages(text, [['b', 1]]), { code: 'ERR_INVALID_ARG_TYPE', message: /entries\[0\]\[1\]/ });
  assert.throws(() => setMessages(text, [['b', '\ud800']]), { code: 'ERR_INVALID_ARG_VALUE' });
  assert.throws(() => setMessages(text, [[7, 'x']]), { code: 'ERR_INVALID_ARG_TYPE' });
  assert.throws(() => setMessages('{"a": "A",}', [['b', 'B']]), { code: 'ERR_MSGSCAN_SYNTAX' });
  assert.deepEqual(setMessages(text, new Map([['b', 'B']])), setMessage(text, 'b', 'B'));
  assert.deepEqual(setMessages(text, []), []);
});

// The work of setMessages in units of text: what its scan and tree read and what its edits
// hold. A pass per key would read the whole text once per key.
test('adding keys takes work linear in their number', () => {
  const work = (count) => {
    const base = {};
    for (let k = 0; k < count; k++) base[`section${k % 50}`] = { ...base[`section${k % 50}`], [`key${k}`]: `Value ${k}` };
    const order = Object.entries(base).flatMap(([section, members]) => Object.keys(members).map((name) => [section, name]));
    // The translation has every other key; the rest are added in the base's order.
    const kept = {};
    order.forEach(([section, name], k) => {
      if (k % 2 === 0) (kept[section] ??= {})[name] = base[section][name];
    });
    const text = JSON.stringify(kept, null, 2);
    const entries = order.filter((_, k) => k % 2 === 1).map((path) => [path, base[path[0]][path[1]]]);
    let read = 0;
    const counted = new Proxy(msgscan.scanCatalog, {
      apply(target, self, args) {
        read += args[0].length;
        return Reflect.apply(target, self, args);
      },
    });
    const edits = require('../../lib/edits').makeEditors(counted).setMessages(text, entries, { layout: 'nested', order });
    const written = edits.reduce((sum, edit) => sum + edit.length + edit.content.length, 0);
    return read + text.length + written;
  };
  const [small, large] = [work(2000), work(4000)];
  assert.ok(large / small < 2.3, `2,000 keys: ${small} units; 4,000: ${large}`);
});

test('adding 100,000 keys to one object of 100,000 finishes in a bounded time', () => {
  // About half a second when each placement is a lookup; a placement that scans the object's
  // members or the order for each key takes minutes.
  const script = `const msgscan = require(${JSON.stringify(require.resolve('../..'))});
    const keys = Array.from({ length: 200000 }, (_, k) => 'key' + k);
    const text = JSON.stringify(Object.fromEntries(keys.filter((_, k) => k % 2 === 0).map((k) => [k, 'v'])), null, 2);
    const edits = msgscan.setMessages(text, keys.filter((_, k) => k % 2 === 1).map((k) => [k, 'w']), { layout: 'flat', order: keys });
    const out = JSON.parse(msgscan.applyEdits(text, edits));
    process.stdout.write(String(Object.keys(out).length) + ' ' + String(Object.keys(out)[199999]));`;
  const r = require('node:child_process').spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 20000 });
  assert.deepEqual([r.status, r.stdout], [0, '200000 key199999']);
});

'use strict';
// The edit functions against a model: random catalogues of every layout, written in varied
// formatting (indentation, tabs, CRLF, escaped names and values, colon spacing, one line, a
// final newline or none, empty objects, duplicate members), and random sequences of set,
// remove, rename, sort and dedupe. After each operation JSON.parse of the text equals the
// model, the scan finds no problem, and every line that holds no edited member is byte for
// byte the original's: the lines that a line diff (LCS) finds changed all lie on the members
// that the operation concerns, read from momoa's syntax tree of the text before it (a sort
// only permutes lines). Seeded; MSGSCAN_EDIT_SEED and MSGSCAN_EDIT_CASES run others.
const assert = require('node:assert/strict');
const { test } = require('node:test');
const momoa = require('@humanwhocodes/momoa');
const msgscan = require('../..');

const { scanCatalog, applyEdits } = msgscan;
const SEED = Number(process.env.MSGSCAN_EDIT_SEED ?? 29);
const CASES = Number(process.env.MSGSCAN_EDIT_CASES ?? 400);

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

const NAMES = ['a', 'b', 'Title', 'save', 'zeta', 'Ärger', 'naïve', 'x y', 'q"t', 'sl/ash', '日本', 'é', 'Z', '_x', 'back\\s'];
const VALUES = ['Hello', 'line\nbreak', 'tab\there', 'say "hi"', 'back\\slash', 'ünïcödé', '😀 ok', '{name}', '', 'a/b', 'Ünï'];

// ---- models -------------------------------------------------------------------------------

function makeModel(rng, layout) {
  const model = {};
  const count = rng.int(6);
  const fresh = freshNames(rng);
  if (layout === 'arb') model['@@locale'] = 'en';
  for (let k = 0; k < count; k++) {
    const name = fresh();
    if (layout === 'flat') model[name] = rng.pick(VALUES);
    else if (layout === 'messages') model[name] = rng.chance(0.4) ? { message: rng.pick(VALUES), description: rng.pick(VALUES) } : { message: rng.pick(VALUES) };
    else if (layout === 'arb') {
      model[name] = rng.pick(VALUES);
      if (rng.chance(0.4)) model[`@${name}`] = { description: rng.pick(VALUES), placeholders: {} };
    } else model[name] = nestedValue(rng, 1);
  }
  return model;
}

function nestedValue(rng, depth) {
  if (depth >= 4 || rng.chance(0.6)) return rng.pick(VALUES);
  const object = {};
  const fresh = freshNames(rng);
  const count = rng.chance(0.1) ? 0 : 1 + rng.int(4);
  for (let k = 0; k < count; k++) object[fresh()] = nestedValue(rng, depth + 1);
  return object;
}

function freshNames(rng) {
  const used = new Set();
  return () => {
    let name;
    do name = rng.chance(0.7) ? rng.pick(NAMES) : `k${rng.int(50)}`;
    while (used.has(name));
    used.add(name);
    return name;
  };
}

// ---- writing a model in a random style --------------------------------------------------

function makeStyle(rng) {
  return {
    unit: rng.pick(['  ', '    ', '\t', ' ']),
    newline: rng.chance(0.3) ? '\r\n' : '\n',
    colon: rng.pick([': ', ': ', ':', ' : ']),
    oneLine: rng.chance(0.15),
    finalNewline: rng.chance(0.6),
    escapeNonAscii: rng.chance(0.25),
    escapeSome: rng.chance(0.3), // a few ASCII characters written as escapes (\u0061, \/)
    emptyObject: rng.pick(['{}', '{ }', 'lines']),
    duplicates: rng.chance(0.15),
  };
}

function encode(rng, style, value) {
  let token = JSON.stringify(value);
  if (style.escapeNonAscii) token = token.replace(/[^\x00-\x7f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
  if (style.escapeSome) token = token.replace(/[a/]/g, (c) => (rng.chance(0.3) ? (c === '/' ? '\\/' : '\\u0061') : c));
  return token;
}

function write(rng, style, model) {
  const { newline, unit, colon } = style;
  const object = (value, indent) => {
    const entries = Object.entries(value);
    if (entries.length === 0) return style.emptyObject === 'lines' && !style.oneLine ? `{${newline}${indent}}` : style.emptyObject === 'lines' ? '{}' : style.emptyObject;
    const inner = indent + unit;
    const members = [];
    for (const [name, item] of entries) {
      // An earlier member of the same name, which the later one overrides.
      if (style.duplicates && typeof item === 'string' && rng.chance(0.2)) members.push(encode(rng, style, name) + colon + '"old"');
      members.push(encode(rng, style, name) + colon + (typeof item === 'string' ? encode(rng, style, item) : object(item, inner)));
    }
    if (style.oneLine) return `{${members.join(', ')}}`;
    return `{${newline}${inner}${members.join(`,${newline}${inner}`)}${newline}${indent}}`;
  };
  return object(model, '') + (style.finalNewline ? newline : '');
}

// ---- the model's operations -----------------------------------------------------------------

const clone = (value) => structuredClone(value);

function messagePaths(layout, model) {
  if (layout === 'nested') {
    const out = [];
    const walk = (value, path) => {
      for (const [name, item] of Object.entries(value)) {
        if (typeof item === 'string') out.push([...path, name]);
        else walk(item, [...path, name]);
      }
    };
    walk(model, []);
    return out;
  }
  return Object.keys(model)
    .filter((name) => !name.startsWith('@'))
    .map((name) => [name]);
}

function objectPaths(model) {
  const out = [[]];
  const walk = (value, path) => {
    for (const [name, item] of Object.entries(value)) {
      if (typeof item !== 'string') {
        out.push([...path, name]);
        walk(item, [...path, name]);
      }
    }
  };
  walk(model, []);
  return out;
}

const at = (model, path) => path.reduce((value, name) => value?.[name], model);

function newName(rng, object) {
  let name;
  do name = rng.chance(0.5) ? rng.pick(NAMES) : `n${rng.int(1000)}`;
  while (Object.hasOwn(object, name) || Object.hasOwn(object, `@${name}`));
  return name;
}

// A path that does not exist, under an existing object (one or two new segments in nested).
function newPath(rng, layout, model) {
  if (layout !== 'nested') return [newName(rng, model)];
  const parent = rng.pick(objectPaths(model));
  const path = [...parent, newName(rng, at(model, parent))];
  if (rng.chance(0.3)) path.push(rng.pick(NAMES));
  return path;
}

function modelSet(layout, model, path, value, metadata) {
  if (layout === 'messages') {
    model[path[0]] = { ...(model[path[0]] ?? {}), message: value };
    return;
  }
  let object = model;
  for (const name of path.slice(0, -1)) object = object[name] ??= {};
  object[path[path.length - 1]] = value;
  if (metadata !== undefined) model[`@${path[0]}`] = metadata;
}

// Removes path's member and returns the paths of the objects that it left empty and that went too.
function modelRemove(layout, model, path, keepEmpty = false) {
  const pruned = [];
  if (layout === 'arb') delete model[`@${path[0]}`];
  delete at(model, path.slice(0, -1))[path[path.length - 1]];
  for (let d = path.length - 1; d > 0 && layout === 'nested' && !keepEmpty; d--) {
    const parent = path.slice(0, d);
    if (Object.keys(at(model, parent)).length > 0) break;
    delete at(model, parent.slice(0, -1))[parent[d - 1]];
    pruned.push(parent);
  }
  return pruned;
}

// ---- what may change: lines of members, read with momoa ------------------------------------

function lineSpans(text) {
  const ast = momoa.parse(text, { mode: 'json' });
  const memberAt = (path) => {
    let node = ast.body;
    let member;
    for (const name of path) {
      if (node?.type !== 'Object') return undefined;
      member = node.members.findLast((m) => m.name.value === name);
      if (member === undefined) return undefined;
      node = member.value;
    }
    return member;
  };
  const objectAt = (path) => (path.length === 0 ? ast.body : memberAt(path)?.value);
  return { memberAt, objectAt };
}

// The lines (1-based) of the members an operation concerns, in the text before it.
function concernedLines(text, layout, touched) {
  const { memberAt, objectAt } = lineSpans(text);
  const lines = new Set();
  const span = (from, to) => {
    for (let line = from - 1; line <= to + 1; line++) lines.add(line);
  };
  for (const path of touched.members ?? []) {
    const member = memberAt(path);
    if (member !== undefined) span(member.loc.start.line, member.loc.end.line);
    if (layout === 'arb') {
      const metadata = memberAt([`@${path[0]}`]);
      if (metadata !== undefined) span(metadata.loc.start.line, metadata.loc.end.line);
    }
  }
  for (const path of touched.objects ?? []) {
    // An object that gets a member: its braces, and where its last member ends.
    const object = objectAt(path);
    lines.add(object.loc.start.line).add(object.loc.end.line);
    const last = object.members[object.members.length - 1];
    if (last !== undefined) lines.add(last.loc.end.line);
  }
  return lines;
}

// The original lines that the longest common subsequence of lines leaves out.
function changedLines(before, after) {
  const a = before.split('\n');
  const b = after.split('\n');
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start++;
  let endA = a.length;
  let endB = b.length;
  while (endA > start && endB > start && a[endA - 1] === b[endB - 1]) endA--, endB--;
  const n = endA - start;
  const m = endB - start;
  const table = Array.from({ length: n + 1 }, () => new Uint16Array(m + 1));
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) {
      table[i][j] = a[start + i] === b[start + j] ? table[i + 1][j + 1] + 1 : Math.max(table[i + 1][j], table[i][j + 1]);
    }
  }
  const changed = [];
  for (let i = 0, j = 0; i < n; ) {
    if (j < m && a[start + i] === b[start + j]) i++, j++;
    else if (j < m && table[i][j + 1] >= table[i + 1][j]) j++;
    else changed.push(start + i++ + 1);
  }
  return changed;
}

// The deepest existing object on `path` (the one a new member at `path` goes into).
function deepestObject(model, path) {
  let d = 0;
  while (d < path.length - 1 && at(model, path.slice(0, d + 1)) !== undefined) d++;
  return path.slice(0, d);
}

// ---- sorting ---------------------------------------------------------------------------------

function sortKey(layout, name) {
  if (layout === 'arb' && name.startsWith('@@')) return [0, name, 0];
  if (layout === 'arb' && name.startsWith('@')) return [1, name.slice(1), 1];
  return [1, name, 0];
}

function assertSorted(layout, text) {
  const check = (node, deep) => {
    if (node.type !== 'Object') return;
    const keys = node.members.map((m) => sortKey(layout, m.name.value));
    for (let k = 1; k < keys.length; k++) {
      const [g1, n1, m1] = keys[k - 1];
      const [g2, n2, m2] = keys[k];
      assert.ok(g1 < g2 || (g1 === g2 && (n1 < n2 || (n1 === n2 && m1 <= m2))), `${n1} before ${n2}`);
    }
    if (deep) for (const member of node.members) check(member.value, deep);
  };
  check(momoa.parse(text, { mode: 'json' }).body, layout === 'nested' || layout === 'flat');
}

const withoutComma = (text) =>
  text
    .split('\n')
    .map((line) => line.replace(/,(\r?)$/, '$1'))
    .sort();

// ---- the run ---------------------------------------------------------------------------------

function runCase(seed) {
  const rng = random(seed);
  const layout = rng.pick(['flat', 'nested', 'nested', 'messages', 'arb']);
  const model = makeModel(rng, layout);
  const style = makeStyle(rng);
  let text = write(rng, style, model);
  const trail = style.finalNewline ? style.newline : '';
  const context = () => `seed ${seed}, ${layout}: ${JSON.stringify(text)}`;
  assert.deepEqual(JSON.parse(text), model, context());
  const options = { layout };

  if (scanCatalog(text, options).problems.some((p) => p.reason === 'duplicate-key')) {
    const [path] = messagePaths(layout, model);
    if (path !== undefined) {
      assert.throws(() => msgscan.setMessage(text, path, 'x', options), { code: 'ERR_MSGSCAN_DUPLICATE_KEY' }, context());
    }
    text = applyEdits(text, msgscan.removeDuplicates(text, options));
    assert.deepEqual(JSON.parse(text), model, context());
  }

  for (let step = 0, steps = 1 + rng.int(4); step < steps; step++) {
    const before = text;
    const messages = messagePaths(layout, model);
    const kind = rng.pick(['set', 'set', 'add', 'add', 'remove', 'rename', 'rename', 'sort']);
    let edits;
    let touched = { members: [], objects: [] };
    let label = kind;
    if (kind === 'set' && messages.length > 0) {
      const path = rng.pick(messages);
      const value = rng.pick(VALUES);
      edits = msgscan.setMessage(text, path, value, options);
      modelSet(layout, model, path, value);
      touched.members.push(path);
      label += ` ${path.join('/')}`;
    } else if (kind === 'remove' && messages.length > 0) {
      const path = rng.pick(messages);
      edits = msgscan.removeMessage(text, path, options);
      const pruned = modelRemove(layout, model, path);
      touched.members.push(path, ...pruned);
      label += ` ${path.join('/')}`;
    } else if (kind === 'rename' && messages.length > 0) {
      const from = rng.pick(messages);
      if (rng.chance(0.2) && messages.length > 1) {
        const to = rng.pick(messages.filter((path) => path !== from));
        assert.throws(() => msgscan.renameMessage(text, from, to, options), { code: 'ERR_MSGSCAN_KEY_EXISTS' }, context());
        continue;
      }
      const sibling = rng.chance(0.5) || layout !== 'nested';
      const to = sibling ? [...from.slice(0, -1), newName(rng, at(model, from.slice(0, -1)))] : newPath(rng, layout, model);
      if (to.length > from.length && to.slice(0, from.length).join('\0') === from.join('\0')) continue;
      edits = msgscan.renameMessage(text, from, to, options);
      label += ` ${from.join('/')} -> ${to.join('/')}`;
      const value = at(model, from);
      const target = deepestObject(model, to);
      if (layout === 'arb') {
        const metadata = model[`@${from[0]}`];
        delete model[`@${from[0]}`];
        delete model[from[0]];
        model[to[0]] = value;
        if (metadata !== undefined) model[`@${to[0]}`] = metadata;
      } else if (layout === 'messages') {
        delete model[from[0]];
        model[to[0]] = value;
      } else {
        const sameObject = from.slice(0, -1).join('\0') === to.slice(0, -1).join('\0');
        touched.members.push(from, ...(sameObject ? [] : modelRemove(layout, model, from).filter((p) => !isPrefix(p, to))));
        if (sameObject) delete at(model, from.slice(0, -1))[from[from.length - 1]];
        modelSet(layout, model, to, value);
        if (!sameObject) touched.objects.push(target);
      }
      touched.members.push(from);
    } else if (kind === 'sort') {
      edits = msgscan.sortCatalog(text, options);
    } else {
      const path = newPath(rng, layout, model);
      const value = rng.pick(VALUES);
      const metadata = layout === 'arb' && rng.chance(0.5) ? { description: rng.pick(VALUES) } : undefined;
      touched.objects.push(deepestObject(model, path));
      edits = msgscan.setMessage(text, path, value, { ...options, metadata });
      modelSet(layout, model, path, value, metadata);
      label = `add ${path.join('/')}`;
    }
    if (edits === undefined) continue;
    text = applyEdits(text, edits);
    const where = `${context()} after ${label} on ${JSON.stringify(before)}`;
    assert.deepEqual(JSON.parse(text), model, where);
    assert.deepEqual(scanCatalog(text, options).problems, [], where);
    assert.ok(text.endsWith(`}${trail}`), where);
    if (!style.oneLine && (style.newline === '\n' || !text.replace(/\r\n/g, '').includes('\n'))) {
      assert.ok(!text.replace(/\r\n/g, '').includes('\r'), `line ends kept: ${where}`);
    }
    if (kind === 'sort') {
      assertSorted(layout, text);
      if (before.trimEnd().includes('\n')) assert.deepEqual(withoutComma(text), withoutComma(before), `a sort only moves lines: ${where}`);
    } else {
      const allowed = concernedLines(before, layout, touched);
      for (const line of changedLines(before, text)) {
        assert.ok(allowed.has(line), `line ${line} changed, which holds no edited member: ${where}`);
      }
    }
  }
}

function isPrefix(prefix, path) {
  return prefix.length <= path.length && prefix.every((name, d) => path[d] === name);
}

test(`edits keep JSON.parse equal to a model and other lines as they were (${CASES} seeded cases)`, () => {
  for (let k = 0; k < CASES; k++) runCase(SEED * 100003 + k);
});

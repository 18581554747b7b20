'use strict';
// Structured catalogues for the tests and the benchmark, and what a plain walk over JSON.parse
// finds in them: the reference that scanCatalog is held against.
//
//   const { generateCatalogue, referenceMessages } = require('./test/support/catalogues.js');
//   const text = generateCatalogue({ layout: 'nested', messages: 2000, depth: 4 });
//
// Layouts: 'flat', 'nested' (objects and arrays down to `depth` levels), 'messages' (a browser
// extension's messages.json; `formatjs: true` writes defaultMessage instead), 'arb' (Flutter, with
// `@@locale` and `@name` metadata before or after its message). Names are unique in each object
// (decoded), never integer-like (JSON.parse would reorder those), and include escapes, non-ASCII
// text and dotted names, which may collide with a nested path: the reference says so when they do.
// Values come from generate.js (escapes, surrogate pairs, 4-byte characters, ICU placeholders).

const { makeRandom, makeValue, DEFAULT_SEED } = require('./generate.js');

const WORDS = [
  'app', 'auth', 'common', 'dialog', 'errors', 'files', 'forms', 'menu', 'profile', 'search',
  'settings', 'title', 'label', 'button', 'hint', 'empty', 'save', 'cancel', 'next', 'back',
];
// Names as written between their quotes: escapes, other scripts, pairs, a dotted one.
const ODD_NAMES = [
  '\\u00e9t\\u00e9', 'say \\"hi\\"', 'back\\\\slash', 'ключ', '名前', '🙂face', 'tab\\there',
  'a.b', 'menu.save', '\\ud83d\\ude00', 'ünïcødé', '', '__proto__', 'line\\nbreak',
];

function writtenName(random, taken) {
  for (;;) {
    const r = random.next();
    let name = r < 0.12 ? random.pick(ODD_NAMES) : random.pick(WORDS);
    if (r >= 0.12 && random.next() < 0.5) name += `_${random.pick(WORDS)}`;
    if (random.next() < 0.3) name += `${random.int(100)}x`;
    const decoded = JSON.parse(`"${name}"`);
    if (taken.has(decoded)) continue;
    taken.add(decoded);
    return name;
  }
}

// Nodes: { members: [[writtenName, node]] }, { elements: [node] }, { string: written }.
function nestedObject(random, level, maxDepth, state, limit) {
  const members = [];
  const taken = new Set();
  while (members.length < limit && state.left > 0) {
    const name = writtenName(random, taken);
    const r = random.next();
    let node;
    if (level < maxDepth && r < 0.5) {
      node = nestedObject(random, level + 1, maxDepth, state, 1 + random.int(6));
    } else if (r < 0.58) {
      const elements = [];
      const count = 1 + random.int(3);
      for (let i = 0; i < count && state.left > 0; i++, state.left--) elements.push({ string: makeValue(random) });
      if (level < maxDepth && random.next() < 0.3) elements.push(nestedObject(random, level + 1, maxDepth, state, 2));
      node = { elements };
    } else {
      node = { string: makeValue(random) };
      state.left--;
    }
    members.push([name, node]);
  }
  return { members };
}

function write(node, indent, level) {
  const pad = indent ? `\n${' '.repeat(indent * (level + 1))}` : '';
  const close = indent ? `\n${' '.repeat(indent * level)}` : '';
  if (node.string !== undefined) return `"${node.string}"`;
  if (node.raw !== undefined) return node.raw;
  if (node.elements) {
    if (node.elements.length === 0) return '[]';
    return `[${node.elements.map((e) => pad + write(e, indent, level + 1)).join(',')}${close}]`;
  }
  if (node.members.length === 0) return '{}';
  const colon = indent ? ': ' : ':';
  return `{${node.members.map(([name, value]) => `${pad}"${name}"${colon}${write(value, indent, level + 1)}`).join(',')}${close}}`;
}

function entryObject(random, field, withDescription) {
  const members = [[field, { string: makeValue(random) }]];
  if (withDescription) members.push(['description', { string: makeValue(random) }]);
  if (random.next() < 0.3) {
    members.push(['placeholders', { members: [['count', { members: [['content', { string: '$1' }], ['example', { string: '3' }]] }]] }]);
  }
  if (random.next() < 0.3) members.reverse();
  return { members };
}

// options: layout, messages, depth (nested), seed, indent (0 for one line), formatjs (messages).
function generateCatalogue(options = {}) {
  const { layout = 'nested', messages = 100, depth = 3, seed = DEFAULT_SEED, indent = 2, formatjs = false } = options;
  const random = makeRandom(seed);
  const taken = new Set();
  const members = [];
  if (layout === 'nested') {
    const state = { left: messages };
    return `${write(nestedObject(random, 1, depth, state, Infinity), indent, 0)}\n`;
  }
  if (layout === 'arb') members.push(['@@locale', { string: 'en' }]);
  for (let i = 0; i < messages; i++) {
    const name = writtenName(random, taken);
    if (layout === 'flat') {
      members.push([name, { string: makeValue(random) }]);
    } else if (layout === 'messages') {
      members.push([name, entryObject(random, formatjs ? 'defaultMessage' : 'message', random.next() < 0.7)]);
    } else {
      const message = [name, { string: makeValue(random) }];
      const meta = [`@${name}`, entryObject(random, 'description', false)];
      taken.add(JSON.parse(`"@${name}"`));
      if (random.next() < 0.2) members.push(message);
      else if (random.next() < 0.5) members.push(message, meta);
      else members.push(meta, message);
    }
  }
  return `${write({ members }, indent, 0)}\n`;
}

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

// What a plain walk over JSON.parse finds: the messages ({ key, path, value, description? }) of
// `layout`, and whether the text has the layout's shape with no colliding key.
function referenceMessages(text, layout, separator = '.') {
  const data = JSON.parse(text);
  const messages = [];
  let complete = isObject(data);
  const push = (path, value, description) => {
    const message = { key: path.join(separator), path, value };
    if (description !== undefined) message.description = description;
    messages.push(message);
  };
  const walk = (value, path) => {
    if (typeof value === 'string') push(path, value);
    else if (Array.isArray(value)) value.forEach((element, i) => walk(element, [...path, i]));
    else if (isObject(value)) for (const [name, inner] of Object.entries(value)) walk(inner, [...path, name]);
    else complete = false;
  };
  for (const [name, value] of Object.entries(isObject(data) ? data : {})) {
    if (layout === 'nested') {
      walk(value, [name]);
    } else if (layout === 'flat') {
      if (typeof value === 'string') push([name], value);
      else complete = false;
    } else if (layout === 'messages') {
      const message = isObject(value) ? ('message' in value ? value.message : value.defaultMessage) : undefined;
      if (typeof message === 'string') {
        push([name], message, typeof value.description === 'string' ? value.description : undefined);
      } else {
        complete = false;
      }
    } else if (name.startsWith('@@')) {
      // a file setting
    } else if (name.startsWith('@') && isObject(value)) {
      if (!Object.hasOwn(data, name.slice(1))) complete = false;
    } else if (typeof value === 'string') {
      const meta = data[`@${name}`];
      push([name], value, isObject(meta) && typeof meta.description === 'string' ? meta.description : undefined);
    } else {
      complete = false;
    }
  }
  const pathOf = new Map();
  for (const { key, path } of messages) {
    const seen = pathOf.get(key);
    if (seen === undefined) pathOf.set(key, JSON.stringify(path));
    else if (seen !== JSON.stringify(path)) complete = false;
  }
  return { messages, complete };
}

module.exports = { generateCatalogue, referenceMessages };

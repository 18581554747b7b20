'use strict';
// The vue reader against vue-i18n's own message compiler (@intlify/message-compiler): on
// generated messages of named, list and literal placeholders, linked messages and plural pipes,
// a share of them damaged, the same placeholders at the same places, as many plural forms, and
// a bad message exactly where the compiler reports an error.
//
// The generator keeps to the part of the syntax where the reader means to agree. Left out, each
// a leniency of the compiler that the reader does not copy: a brace left open at the end of the
// value (`{'a'`, which the compiler closes silently), a backslash before a syntax character in
// text (`\{`), a linked key running on into what the reader does not take for a key (`@:a}`,
// `@:a.`, `@:a,`: the compiler reads on to a space), `@:(key)` (an older vue-i18n's form, which
// the compiler reads as an empty key), non-ASCII names, a bare `@` in text
// (`user@example.com`, which the compiler rejects and catalogues are full of), and an empty
// plural form (`a | `: the reader takes pipes for text).
const assert = require('node:assert/strict');
const { test } = require('node:test');
const { createParser } = require('@intlify/message-compiler');
const { readVue } = require('../../lib/placeholders/vue');
const { makeRandom } = require('../support/generate.js');

const NAMED = 4;
const LIST = 5;
const LINKED = 6;
const LINKED_KEY = 7;
const LITERAL = 9;

// The compiler's placeholders in text order, or null where it reports an error or throws (on
// a \U escape past U+10FFFF).
function reference(message) {
  let failed = false;
  let ast;
  try {
    ast = createParser({ location: true, onError: () => (failed = true) }).parse(message);
  } catch {
    return null;
  }
  if (failed) return null;
  const found = [];
  const walk = (node) => {
    if (node.body !== undefined) return walk(node.body);
    if (node.cases !== undefined) return node.cases.forEach(walk);
    if (node.items !== undefined) return node.items.forEach(walk);
    if (node.type === NAMED) found.push({ name: node.key, type: 'argument', start: node.start, end: node.end });
    else if (node.type === LIST) found.push({ name: String(node.index), type: 'positional', start: node.start, end: node.end });
    else if (node.type === LINKED) {
      const { key } = node;
      if (key.type === LINKED_KEY || key.type === LITERAL) found.push({ name: key.value, type: 'linked', start: node.start, end: node.end });
      else walk(key); // @:{name}: the key is the argument's value
    }
  };
  walk(ast);
  return { found, forms: ast.body.cases?.length ?? 1 };
}

function ours(message) {
  const { placeholders, error, forms } = readVue(message);
  return error === null ? { found: placeholders.map(({ name, type, start, end }) => ({ name, type, start, end })), forms: forms ?? 1 } : null;
}

const WORDS = ['files', 'a b', 'x', '50%', 'Ünïcode', '😀', 'it\'s', '(a)', 'a.b', 'C:/x', '#1', 'a - b'];
const NAMES = ['name', 'user_name', 'a-b', 'x1', 'N', '_id'];
const LITERAL_PARTS = ['{', '}', '@', '|', '$', ' ', 'a', '@:x', '{name}', "\\'", '\\\\', '\\u0041', '\\u00e9', '\\U01F600', '\\U10FFFF', '\\U110000', ''];
const KEYS = ['key', 'common.save', 'a_b', 'x1', 'menu.file-open'];
const DAMAGE = ['{', '}', "'", '\\x', '{}', '{{a}}', '\\u12', '{ }', "{'", '\n'];

function generator(seed) {
  const random = makeRandom(seed);
  const { pick } = random;
  const space = () => (random.next() < 0.2 ? ' ' : '');
  const literal = () => {
    let text = '';
    for (let i = random.int(3); i >= 0; i--) text += pick(LITERAL_PARTS);
    return `{${space()}'${text}'${space()}}`;
  };
  const fragment = () => {
    const r = random.next();
    if (r < 0.3) return pick(WORDS);
    if (r < 0.45) return `{${space()}${pick(NAMES)}${space()}}`;
    if (r < 0.55) return `{${space()}${random.int(12)}${space()}}`;
    if (r < 0.8) return literal();
    const modifier = random.next() < 0.3 ? `.${pick(['upper', 'lower', 'capitalize'])}` : '';
    const key = random.next() < 0.3 ? `{'${pick(KEYS)}'}` : pick(KEYS);
    return `@${modifier}:${key} `;
  };
  const form = () => {
    let text = '';
    for (let i = 1 + random.int(3); i > 0; i--) text += fragment();
    return text;
  };
  return () => {
    let message = form();
    while (random.next() < 0.2) message += ` | ${form()}`;
    if (random.next() < 0.25) {
      const at = random.int(message.length + 1);
      message = random.next() < 0.6 ? message.slice(0, at) + pick(DAMAGE) + message.slice(at) : message.slice(0, at) + message.slice(at + 1);
    }
    return message;
  };
}

// The compiler's leniencies and readings that the reader does not share (see the head of this
// file), looked for with the well-formed literals taken out.
const LITERALS = /\{\s*'(?:[^'\\\n]|\\.)*'\s*\}/g;
const OUTSIDE = [
  /\{[^}]*$/, // a brace open at the end
  /\{\s*'(?:[^'\\\n]|\\.)*'\s*$/, // a literal without its closing brace at the end
  /\\[{}@|\\]/, // a backslash before a syntax character in text
  /@(?!(?:\.[A-Za-z]+)?:)/, // an @ that starts no linked message
  /@(?:\.[A-Za-z]+)?:(?![\p{L}\p{N}_.$-]|\{)/u, // a linked message of no key, or of a (key)
  // A linked key running on (the whole run of key characters, taken at once, ends in a dot or
  // meets another character that the compiler reads on through).
  /@(?:\.[A-Za-z]+)?:(?=([\p{L}\p{N}_.$-]+))\1(?:(?<=\.)|(?![ {|()@]|$))/u,
  /(?:^|\|)\s*(?:\||$)/, // an empty plural form
];

function outsideTheAgreement(message) {
  const rest = message.replace(LITERALS, 'L');
  return OUTSIDE.some((pattern) => pattern.test(rest));
}

test('the vue reader reads generated messages as vue-i18n compiles them', () => {
  const next = generator(0x5e1);
  let bad = 0;
  let compared = 0;
  for (let i = 0; i < 20000; i++) {
    const message = next();
    if (outsideTheAgreement(message)) continue;
    compared++;
    const expected = reference(message);
    if (expected === null) bad++;
    assert.deepEqual(ours(message), expected, JSON.stringify(message));
  }
  // Most messages are compared, and they reach both sides of the syntax.
  assert.ok(compared > 14000, `${compared} compared`);
  assert.ok(bad > 1000 && bad < 7000, `${bad} bad messages`);
});

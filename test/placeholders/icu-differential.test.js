'use strict';
// The ICU reader against FormatJS's parser, the reader it follows: on every generated message
// and every value of the corpus, the same arguments and tags (names, types, places, selectors),
// and a bad message exactly where the parser throws. Then the same placeholders through
// scanCatalog, at their places in a JSON text whose values are written with escapes.
const assert = require('node:assert/strict');
const { before, test } = require('node:test');
const { scanCatalog, scanCatalogFile } = require('../..');
const { readIcu } = require('../../lib/placeholders/icu');
const { makeRandom } = require('../support/generate.js');
const { corpusFiles } = require('../support/common.js');
const { textPositions } = require('../support/text-positions.js');

// The parser is an ES module only: imported, so that a Node.js without require(esm) runs it too.
let parse;
let TYPE;
let TYPES;
before(async () => {
  ({ parse, TYPE } = await import('@formatjs/icu-messageformat-parser'));
  TYPES = {
    [TYPE.argument]: 'argument',
    [TYPE.number]: 'number',
    [TYPE.date]: 'date',
    [TYPE.time]: 'time',
    [TYPE.select]: 'select',
    [TYPE.tag]: 'tag',
  };
});

// FormatJS's arguments and tags in text order, or null where it throws.
function reference(message) {
  // Two of FormatJS's skeleton patterns are global regular expressions, whose lastIndex a throw
  // leaves set, so the next skeleton would be read from the middle: a stem that fails both
  // resets them, for an answer that depends on this message alone.
  if (message.includes('::')) parse('{a, number, ::x}');
  let ast;
  try {
    ast = parse(message, { captureLocation: true });
  } catch {
    return null;
  }
  const found = [];
  const walk = (elements) => {
    for (const el of elements) {
      if (el.type === TYPE.literal || el.type === TYPE.pound) continue;
      const type = el.type === TYPE.plural ? (el.pluralType === 'ordinal' ? 'selectordinal' : 'plural') : TYPES[el.type];
      const entry = { name: el.value, type, start: el.location.start.offset, end: el.location.end.offset };
      found.push(entry);
      if (el.options !== undefined) {
        // Selectors in text order: an object reorders integer-like keys.
        const options = Object.entries(el.options).sort((a, b) => a[1].location.start.offset - b[1].location.start.offset);
        entry.options = options.map(([selector]) => selector);
        for (const [, option] of options) walk(option.value);
      }
      if (el.children !== undefined) walk(el.children);
    }
  };
  walk(ast);
  return found.sort((a, b) => a.start - b.start);
}

function ours(message) {
  const { placeholders, error } = readIcu(message);
  return error === null ? placeholders.map(({ name, type, start, end, options }) => (options ? { name, type, start, end, options } : { name, type, start, end })) : null;
}

// Messages of the grammar's every part, nested, and a share of them broken afterwards.
const NAMES = ['n', 'count', 'name', 'user_name', 'größe', '名前', 'x1', 'offset'];
const WORDS = ['files', 'a', 'Ünïcode', '😀 emoji', 'C:\\path', '"quoted"', ' ', 'new\nline', 'tab\there', '50%', 'a > b', '< 3'];
const STYLES = [
  '', ', short', ', ::currency/EUR', ', ::percent .00', ', ::', ', ::currency/', ', ::yMMMd', ', ::YYYY',
  ', ::EEEE', ", 'quoted {style}'", ', {nested}', ', ', ", 'unclosed", ', ::#', ', ::@@#', ', ::.00/w',
  ', ::.##/@@r', ', ::.0/@@/x', ', ::integer-width/*000', ', ::integer-width/#00', ', ::integer-width',
  ', ::EUR', ', ::E0', ', ::EE+!00', ', ::/x', ', ::+!', ', ::currency/EUR  unit-width-narrow',
  ", ::hh 'o''clock' c", ', ::cccc', ', ::yQQQ', ', ::jmm',
  // Fields between quotes are text: an odd number of apostrophes after a field quotes it.
  ", ::d'x'", ", ::'Y'd", ", ::d'Y'MMM'x'", ", ::Y'd'", ", ::'d'Y", ", ::yyyy'", ", ::'Q'''Q", ", ::d''Y",
];
const DAMAGE = ['{', '}', '<', '>', "'", '#', ',', '</b>', '<b>', '{n}', '=', '\u2028', ' '];

function generator(seed) {
  const random = makeRandom(seed);
  const pick = random.pick;
  const fragment = (depth, plural) => {
    const r = random.next();
    if (depth > 3 || r < 0.3) return pick(WORDS);
    if (r < 0.4) return `{${random.next() < 0.2 ? ' ' : ''}${pick(NAMES)}${random.next() < 0.2 ? ' ' : ''}}`;
    if (r < 0.5) return `{${pick(NAMES)}, ${pick(['number', 'date', 'time'])}${pick(STYLES)}}`;
    if (r < 0.62) {
      const type = pick(['plural', 'plural', 'selectordinal']);
      const offset = random.next() < 0.15 ? 'offset:1 ' : '';
      const forms = ['=0', 'zero', 'one', 'two', 'few', 'many', 'other'].filter(() => random.next() < 0.5);
      if (random.next() < 0.85 && !forms.includes('other')) forms.push('other');
      return `{${pick(NAMES)}, ${type}, ${offset}${forms.map((f) => `${f} {${body(depth + 1, true)}}`).join(random.next() < 0.2 ? '' : ' ')}}`;
    }
    if (r < 0.72) {
      const forms = ['male', 'female', '1', 'other'].filter(() => random.next() < 0.6);
      if (random.next() < 0.85 && !forms.includes('other')) forms.push('other');
      return `{${pick(NAMES)}, select, ${forms.map((f) => `${f} {${body(depth + 1, plural)}}`).join(' ')}}`;
    }
    if (r < 0.8) {
      const tag = pick(['b', 'i', 'link', 'x-y', 'a1']);
      return random.next() < 0.1 ? `<${tag}/>` : `<${tag}>${body(depth + 1, plural)}</${tag}>`;
    }
    if (r < 0.9) return pick(["'{'", "''", "'{quoted}'", "it's", "'#'", "'<b>'", "'}'", "'", "'{unclosed"]);
    return plural ? '#' : pick(['#', '}', '<', '{}', '{,}']);
  };
  const body = (depth, plural) => {
    let text = '';
    for (let i = 1 + random.int(3); i > 0; i--) text += fragment(depth, plural);
    return text;
  };
  return () => {
    let message = body(0, false);
    if (random.next() < 0.25) {
      const at = random.int(message.length + 1);
      message = random.next() < 0.5 ? message.slice(0, at) + pick(DAMAGE) + message.slice(at) : message.slice(0, at) + message.slice(at + 1);
    }
    return message;
  };
}

test('the ICU reader reads generated messages as FormatJS parses them', () => {
  const next = generator(0x1c0);
  let bad = 0;
  for (let i = 0; i < 20000; i++) {
    const message = next();
    const expected = reference(message);
    if (expected === null) bad++;
    assert.deepEqual(ours(message), expected, JSON.stringify(message));
  }
  // The generator reaches both sides of the grammar.
  assert.ok(bad > 2000 && bad < 12000, `${bad} bad messages`);
});

test('the ICU reader reads every value of the corpus as FormatJS parses it', () => {
  for (const file of corpusFiles()) {
    for (const { key, value } of scanCatalogFile(file)) assert.deepEqual(ours(value), reference(value), `${file}: ${key}`);
  }
});

// A JSON string of `value` with some characters written as \uXXXX and the usual escapes.
function written(value, random) {
  let out = '"';
  for (const c of value) {
    if (c === '"' || c === '\\') out += `\\${c}`;
    else if (c === '\n') out += '\\n';
    else if (c === '\t') out += '\\t';
    else if (c.charCodeAt(0) < 0x20 || c === '\u2028' || random.next() < 0.05) {
      for (let i = 0; i < c.length; i++) out += `\\u${c.charCodeAt(i).toString(16).padStart(4, '0')}`;
    } else out += c;
  }
  return `${out}"`;
}

test('scanCatalog places ICU placeholders in the text through the escapes of their values', () => {
  const next = generator(0x1c1);
  const random = makeRandom(7);
  const values = Array.from({ length: 3000 }, next);
  const text = `{\n${values.map((v, i) => `  "k${i}": ${written(v, random)}`).join(',\n')}\n}\n`;
  const result = scanCatalog(text, { placeholders: 'icu', ranges: true });
  const bad = new Set(result.problems.filter((p) => p.reason === 'bad-message').map((p) => p.key));
  const { place } = textPositions(text);
  for (const [i, message] of result.entries()) {
    const expected = reference(values[i]);
    assert.equal(bad.has(message.key), expected === null, message.key);
    if (expected === null) continue;
    assert.deepEqual(message.placeholders.map((p) => [p.name, p.type]), expected.map((p) => [p.name, p.type]));
    for (const [j, p] of message.placeholders.entries()) {
      // The raw slice decodes to the placeholder as the parser located it in the value.
      assert.equal(JSON.parse(`"${text.slice(p.start, p.end)}"`), values[i].slice(expected[j].start, expected[j].end));
      assert.equal(p.line, message.line);
      assert.deepEqual({ line: p.line, col: p.col }, place(p.start), message.key);
    }
  }
});

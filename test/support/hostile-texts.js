'use strict';
// Seeded hostile catalogue texts: the same seed always gives the same texts.
//
//   const { hostileTexts } = require('./test/support/hostile-texts.js');
//   for (const { kind, text } of hostileTexts({ count: 1000, seed: 1 })) ...
//
// Kinds, in turn: token soup (structural bytes, quotes, backslashes, escapes, line ends and
// characters of every width, lone surrogates among them, in any order); catalogues with broken
// escapes (every escape form, `\u` cut short, bad digits, lone and mismatched surrogates);
// well-formed catalogues with a few random mutations; deep or unclosed nesting; and line-end
// storms (LF, CR, CR LF inside and outside strings).

const { makeRandom } = require('./generate.js');

const STRUCTURE = ['{', '}', '[', ']', ':', ',', '"', '"', '"', '\\', '\\"', '\\\\'];
const SPACE = [' ', '  ', '\t', '\n', '\r\n', '\r', '\n\n'];
const CHARACTERS = ['a', 'Z', '0', '.', '-', '_', '{0}', 'é', 'ß', 'ж', '中', '語', '€', '😀', '𝄞', '\u00a0', '\u2028'];
const ODD_CHARACTERS = ['\u0000', '\u0001', '\u001f', '\u007f', '\ud800', '\udfff', '\ud83d', '\ude00', '\ufffd', '\ufeff'];
const GOOD_ESCAPES = ['\\n', '\\t', '\\r', '\\b', '\\f', '\\/', '\\\\', '\\"', '\\u0041', '\\u00e9', '\\u4e2d', '\\uD83D\\uDE00', '\\ud834\\udd1e', '\\u0000', '\\u001F'];
const BAD_ESCAPES = [
  '\\u', '\\u1', '\\u12', '\\u123', '\\uZZZZ', '\\u12G4', '\\u+041', '\\x41', '\\a', '\\0', '\\ ',
  '\\uD800', '\\uDBFF', '\\uDC00', '\\uDFFF', '\\uD800\\u0041', '\\uD800\\uD800', '\\uD83D\\u+E00',
  '\\uD83D\\', '\\uD83D\\u', '\\uD83D\\uDE', '\\uD83D\\uDEZZ', '\\uD83Dx\\uDE00', '\\uD83D\\nDE00',
  '\\uD83Déé\\uDE00', '\\uD83D中\\uDE00', '\\', '\\\\\\',
];
const ALL_ESCAPES = [...GOOD_ESCAPES, ...BAD_ESCAPES];

function word(random) {
  const r = random.next();
  if (r < 0.6) return random.pick(CHARACTERS);
  if (r < 0.75) return random.pick(ODD_CHARACTERS);
  if (r < 0.9) return random.pick(GOOD_ESCAPES);
  return random.pick(BAD_ESCAPES);
}

function stringBody(random, escapes) {
  let body = '';
  for (let i = random.int(12); i >= 0; i--) {
    body += random.next() < escapes ? random.pick(ALL_ESCAPES) : word(random);
  }
  return body;
}

function tokenSoup(random) {
  let text = random.next() < 0.7 ? '{' : '';
  for (let i = 1 + random.int(60); i > 0; i--) {
    const r = random.next();
    if (r < 0.35) text += random.pick(STRUCTURE);
    else if (r < 0.5) text += random.pick(SPACE);
    else if (r < 0.8) text += word(random);
    else text += random.pick(ALL_ESCAPES);
  }
  return text;
}

function catalogue(random, entries, escapes) {
  const eol = random.pick(['\n', '\r\n', '', ' ']);
  const members = [];
  for (let i = 0; i < entries; i++) {
    members.push(`${random.pick(['', '  ', '\t'])}"${stringBody(random, escapes * 0.3)}"${random.pick([':', ': ', ' : '])}"${stringBody(random, escapes)}"`);
  }
  return `{${eol}${members.join(`,${eol}`)}${eol}}${random.pick(['', '\n', '\r\n', ' '])}`;
}

function brokenEscapes(random) {
  return catalogue(random, 1 + random.int(6), 0.6);
}

// A catalogue of well-formed members, then a few insertions, deletions, copies and truncations.
function mutated(random) {
  let text = catalogue(random, 1 + random.int(10), 0);
  for (let i = random.int(5); i > 0; i--) {
    const at = random.int(text.length + 1);
    const r = random.next();
    if (r < 0.3) text = text.slice(0, at) + random.pick([...STRUCTURE, ...SPACE, ...ALL_ESCAPES]) + text.slice(at);
    else if (r < 0.55) text = text.slice(0, at) + text.slice(at + 1 + random.int(8));
    else if (r < 0.75) text = text.slice(0, at) + text.slice(random.int(text.length), at + random.int(20)) + text.slice(at);
    else if (r < 0.9) text = text.slice(0, at);
    else text = text.slice(0, at) + random.pick(ODD_CHARACTERS) + text.slice(at);
  }
  return text;
}

function nesting(random) {
  const depth = random.next() < 0.2 ? 1000 + random.int(4000) : 1 + random.int(40);
  let open = '';
  let close = '';
  for (let i = 0; i < depth; i++) {
    const object = random.next() < 0.5;
    open += object ? `{"k${i}":` : '[';
    close = (object ? '}' : ']') + close;
  }
  const inner = `"${stringBody(random, 0.2)}"`;
  const cut = random.next() < 0.3 ? random.int(close.length) : close.length;
  return `{"before":"x",${random.pick(SPACE)}"nested":${open}${inner}${close.slice(0, cut)},"after":"y"}`;
}

function lineEnds(random) {
  let text = '{';
  for (let i = 1 + random.int(8); i > 0; i--) {
    const ends = () => Array.from({ length: random.int(4) }, () => random.pick(['\n', '\r', '\r\n', '\\n', '\\r\\n'])).join('');
    text += `${ends()}"k${ends()}${i}"${ends()}:${ends()}"v${ends()}${word(random)}${ends()}"${ends()},`;
  }
  return `${text.slice(0, -1)}}`;
}

const KINDS = [
  ['token soup', tokenSoup],
  ['broken escapes', brokenEscapes],
  ['mutated catalogue', mutated],
  ['nesting', nesting],
  ['line ends', lineEnds],
];
const WEIGHTS = [0.3, 0.25, 0.3, 0.05, 0.1];

function* hostileTexts({ count, seed }) {
  const random = makeRandom(seed);
  for (let i = 0; i < count; i++) {
    let r = random.next();
    let k = 0;
    while (r >= WEIGHTS[k] && k < KINDS.length - 1) r -= WEIGHTS[k++];
    const [kind, make] = KINDS[k];
    yield { kind, text: make(random) };
  }
}

module.exports = { hostileTexts, kinds: KINDS.map(([kind]) => kind) };

'use strict';
// Placeholders for scanCatalog's messages: the reader of the chosen syntax reads each decoded
// value, and its offsets are carried back into the text through the value's escapes, so that a
// placeholder's start and end underline it in the file. A value that its syntax cannot read
// gives a `bad-message` problem where the reader gave up.

const { readIcu } = require('./icu');
const { readI18next } = require('./i18next');
const { readVue } = require('./vue');
const { readMessages } = require('./messages');

const { SYNTAX_NAMES: SYNTAXES } = require('../syntaxes');
const READERS = { icu: readIcu, i18next: readI18next, vue: readVue, messages: readMessages };
// Values that cannot hold a placeholder of the syntax, nor a fault of it: most of a catalogue.
const PLAIN = {
  icu: (value) => value.indexOf('{') < 0 && value.indexOf('<') < 0,
  i18next: (value) => value.indexOf('{{') < 0 && value.indexOf('$t(') < 0,
  vue: (value) => value.indexOf('{') < 0 && value.indexOf('}') < 0 && value.indexOf('@') < 0,
  messages: (value) => value.indexOf('$') < 0,
};

// `auto`: what each layout is written in; a flat or nested catalogue is i18next's when any of
// its values interpolates with double braces.
function chooseSyntax(syntax, layout, text) {
  if (syntax !== 'auto') return syntax;
  if (layout === 'arb') return 'icu';
  if (layout === 'messages') return 'messages';
  return text.includes('{{') ? 'i18next' : 'icu';
}

// The names each entry of a messages.json declares in its `placeholders` object, lower-cased as
// the browser compares them; read with JSON.parse, since the scan keeps only message texts.
function declaredNames(text) {
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    return new Map();
  }
  const names = new Map();
  if (parsed === null || typeof parsed !== 'object') return names;
  for (const [key, entry] of Object.entries(parsed)) {
    const declared = entry?.placeholders;
    if (declared !== null && typeof declared === 'object') names.set(key, Object.keys(declared).map((n) => n.toLowerCase()));
  }
  return names;
}

// The raw offset, in the text, of each decoded offset of a value whose token holds escapes:
// raw[d] for d in 0..decoded length. A JSON escape is one UTF-16 unit of the value (\uXXXX) or
// one character (\n, \", …); every other unit of the token stands for itself.
function rawOffsets(text, valueStart, length) {
  const raw = new Uint32Array(length + 1);
  let r = valueStart + 1;
  for (let d = 0; d < length; d++) {
    raw[d] = r;
    r += text.charCodeAt(r) === 0x5c ? (text.charCodeAt(r + 1) === 0x75 ? 6 : 2) : 1;
  }
  raw[length] = r;
  return raw;
}

// The byte column of a raw offset on the value's line (a JSON string holds no line break).
function columnAt(text, valueStart, col, offset) {
  for (let i = valueStart; i < offset; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) col += 1;
    else if (c < 0x800) col += 2;
    else if (c >= 0xd800 && c <= 0xdbff) {
      col += 4;
      i++;
    } else col += 3;
  }
  return col;
}

// Adds `placeholders` (and, for a messages.json, `declared`) to every message of a scan result and
// its `bad-message` problems to result.problems, in text order. `valueStarts` and `valueEnds`
// hold each message's value token.
function addPlaceholders(result, text, valueStarts, valueEnds, syntax, ranges) {
  const chosen = chooseSyntax(syntax, result.layout, text);
  const read = READERS[chosen];
  const plain = PLAIN[chosen];
  const declared = chosen === 'messages' ? declaredNames(text) : undefined;
  const bad = [];
  for (let k = 0; k < result.length; k++) {
    const message = result[k];
    const { value } = message;
    let names;
    if (declared !== undefined) {
      names = declared.get(message.key) ?? [];
      message.declared = names;
    }
    if (plain(value)) {
      message.placeholders = [];
      continue;
    }
    const { placeholders, error } = read(value, names);
    message.placeholders = placeholders;
    if (placeholders.length === 0 && error === null) continue;
    const valueStart = valueStarts[k];
    // Without escapes the token is the value between its quotes.
    const raw = valueEnds[k] - valueStart - 2 === value.length ? undefined : rawOffsets(text, valueStart, value.length);
    const base = valueStart + 1;
    // Placeholders come in text order: each column is counted on from the one before.
    let from = valueStart;
    let col = message.col;
    for (const placeholder of placeholders) {
      placeholder.start = raw === undefined ? base + placeholder.start : raw[placeholder.start];
      placeholder.end = raw === undefined ? base + placeholder.end : raw[placeholder.end];
      placeholder.line = message.line;
      col = columnAt(text, from, col, placeholder.start);
      from = placeholder.start;
      placeholder.col = col;
    }
    if (error !== null) {
      // A reader stopped by a fault leaves the placeholder it was in open: keep the closed ones.
      message.placeholders = placeholders.filter((p) => p.end > p.start);
      const at = Math.min(error.offset, value.length);
      const offset = raw === undefined ? base + at : raw[at];
      const problem = { reason: 'bad-message', line: message.line, col: columnAt(text, valueStart, message.col, offset), key: message.key, detail: error.detail };
      if (error.name !== undefined) problem.name = error.name;
      if (ranges) problem.offset = offset;
      bad.push(problem);
    }
  }
  if (bad.length === 0) return;
  const merged = result.problems.concat(bad);
  merged.sort((a, b) => a.line - b.line || a.col - b.col);
  result.problems = merged;
  result.complete = false;
}

module.exports = { SYNTAXES, addPlaceholders, chooseSyntax };

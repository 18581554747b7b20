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
const { readStructure } = require('../structure');
const READERS = { icu: readIcu, i18next: readI18next, vue: readVue, messages: readMessages };
// Values that cannot hold a placeholder of the syntax, nor a fault of it: most of a catalogue.
const PLAIN = {
  icu: (value) => value.indexOf('{') < 0 && value.indexOf('<') < 0,
  i18next: (value) => value.indexOf('{{') < 0 && value.indexOf('$t(') < 0,
  vue: (value) => value.indexOf('{') < 0 && value.indexOf('}') < 0 && value.indexOf('@') < 0 && value.indexOf('|') < 0,
  messages: (value) => value.indexOf('$') < 0,
};

// vue-i18n's own marks, which ICU cannot read or does not write: a literal `{'…'}` (not ICU's
// quoted brace, `'{'`), a linked message `@:key` (`@.lower:key`, `@:(key)`, `@:{'key'}`).
const VUE_MARK = /(?<!')\{\s*'|@(?:\.[A-Za-z]+)?:[\p{L}\p{N}_$({]/u;
// A `|` between plural forms (`car | cars`), and ICU's typed arguments, with which a pipe is
// text in an ICU catalogue ("Home | {n, plural, …}").
const PIPE = /[^|\\"]\|[^|"]/;
const ICU_ARGUMENT = /\{\s*[\p{L}\p{N}_$]+\s*,\s*(?:plural|select|selectordinal|number|date|time|spellout|ordinal|duration)\s*[,}]/u;

// `auto`: what each layout is written in; a flat or nested catalogue is i18next's when any of
// its values interpolates with double braces, vue-i18n's when it has vue's marks or plural pipes
// and no ICU argument, else ICU.
function chooseSyntax(syntax, layout, text) {
  if (syntax !== 'auto') return syntax;
  if (layout === 'arb') return 'icu';
  if (layout === 'messages') return 'messages';
  if (text.includes('{{')) return 'i18next';
  if (VUE_MARK.test(text) || (PIPE.test(text) && !ICU_ARGUMENT.test(text))) return 'vue';
  return 'icu';
}

const COLON = 0x3a;

function isJsonSpace(c) {
  return c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d;
}

function skipSpaceBack(text, at) {
  while (at >= 0 && isJsonSpace(text.charCodeAt(at))) at--;
  return at;
}

// Under `auto`, a `messages` layout holds a browser extension's entries (`message`, in its `$name$`
// syntax) or FormatJS's extracted ones (`defaultMessage`, ICU): an entry is read in the syntax of
// the member that its value was taken from, the name written just before the value's token.
function entrySyntax(text, valueStart) {
  let at = skipSpaceBack(text, valueStart - 1);
  if (text.charCodeAt(at) !== COLON) return 'messages';
  at = skipSpaceBack(text, at - 1);
  const name = '"defaultMessage"';
  const nameStart = at + 1 - name.length;
  if (nameStart < 0 || !text.startsWith(name, nameStart)) return 'messages';
  // The name is a whole member name only after the brace or comma before a member.
  const before = text.charCodeAt(skipSpaceBack(text, nameStart - 1));
  return before === 0x7b || before === 0x2c ? 'icu' : 'messages';
}

function memberName(raw) {
  if (!raw.includes('\\')) return raw;
  try {
    return JSON.parse(`"${raw}"`);
  } catch {
    return raw;
  }
}

// The declared names of every entry: those of the members of its `placeholders` object (of the
// last such object, as JSON.parse keeps it), lower-cased as the browser compares them, read
// from the strict reader's tape of the text, made on the first entry that asks. The entry is
// the object after its name's token (keyEnds[k]); a text that names no `placeholders` is not
// read at all.
function makeDeclared(text, keyEnds) {
  if (!text.includes('"placeholders"')) return () => [];
  let tape;
  let byEnd; // the tape index of each member name of the root, by where its token ends
  return (k) => {
    if (tape === undefined) {
      tape = readStructure(text);
      byEnd = new Map();
      if (tape !== null && tape.count > 0 && tape.kind(0) === 'object') eachName(tape, 0, (i) => byEnd.set(tape.end(i), i));
    }
    const name = byEnd.get(keyEnds[k]);
    const entry = name + 1;
    if (name === undefined || entry >= tape.next(0) || tape.kind(entry) !== 'object') return [];
    let names = [];
    eachName(tape, entry, (j) => {
      const value = j + 1;
      if (value >= tape.next(entry) || tape.kind(value) !== 'object' || text.slice(tape.begin(j) + 1, tape.end(j) - 1) !== 'placeholders') return;
      names = [];
      eachName(tape, value, (d) => names.push(memberName(text.slice(tape.begin(d) + 1, tape.end(d) - 1)).toLowerCase()));
    });
    return names;
  };
}

// `visit(i)` for the tape index of each member name of the object at `object`, in text order
// (the last may have no value, where a fault cut the tape).
function eachName(tape, object, visit) {
  const end = tape.next(object);
  for (let i = object + 1; i < end; i = tape.next(i + 1)) {
    visit(i);
    if (i + 1 >= end) break;
  }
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

// Adds `placeholders` (and, to a message read in the `messages` syntax, `declared`) to every
// message of a scan result and its `bad-message` problems to result.problems, in text order.
// `valueStarts` and `valueEnds` hold each message's value token, `keyEnds` the end of its key's
// token (for a messages.json, the entry's name).
function addPlaceholders(result, text, valueStarts, valueEnds, keyEnds, syntax, ranges) {
  const chosen = chooseSyntax(syntax, result.layout, text);
  const perEntry = syntax === 'auto' && result.layout === 'messages';
  const declaredOf = chosen === 'messages' ? makeDeclared(text, keyEnds) : undefined;
  const bad = [];
  for (let k = 0; k < result.length; k++) {
    const message = result[k];
    const { value } = message;
    const syntaxHere = perEntry ? entrySyntax(text, valueStarts[k]) : chosen;
    const read = READERS[syntaxHere];
    const plain = PLAIN[syntaxHere];
    let names;
    if (syntaxHere === 'messages') {
      names = declaredOf(k);
      message.declared = names;
    }
    if (plain(value)) {
      message.placeholders = [];
      continue;
    }
    const { placeholders, error, forms } = read(value, names);
    message.placeholders = placeholders;
    if (forms !== undefined) message.forms = forms;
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

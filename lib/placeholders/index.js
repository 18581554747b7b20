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

const QUOTE = 0x22;
const COLON = 0x3a;
const BACKSLASH = 0x5c;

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

// The offset of the quote that closes the string opening at `quote`, or -1 when it is not closed
// before `limit` or a line end.
function stringEnd(text, quote, limit) {
  for (let i = quote + 1; i < limit; i++) {
    const c = text.charCodeAt(i);
    if (c === QUOTE) return i;
    if (c === BACKSLASH) i++;
    else if (c === 0x0a || c === 0x0d) return -1;
  }
  return -1;
}

function memberName(raw) {
  if (!raw.includes('\\')) return raw;
  try {
    return JSON.parse(`"${raw}"`);
  } catch {
    return raw;
  }
}

// The names that one entry of a messages.json declares in its `placeholders` object, lower-cased
// as the browser compares them (of the last such member, as JSON.parse keeps it). The entry is
// read from its own text, the object opening at `open`, and no further than `limit` (the next
// entry): a byte order mark, a syntax fault elsewhere in the file or a second entry of the same
// name does not change what this one declares.
function entryDeclared(text, open, limit) {
  let names = [];
  let depth = 0;
  let member = null; // the entry's member whose value is being read
  let inPlaceholders = false;
  for (let i = open; i < limit; i++) {
    const c = text.charCodeAt(i);
    if (c === QUOTE) {
      const end = stringEnd(text, i, limit);
      if (end < 0) break;
      let next = end + 1;
      while (next < limit && isJsonSpace(text.charCodeAt(next))) next++;
      if (text.charCodeAt(next) === COLON) {
        if (depth === 1) member = text.slice(i + 1, end);
        else if (depth === 2 && inPlaceholders) names.push(memberName(text.slice(i + 1, end)).toLowerCase());
      }
      i = end;
    } else if (c === 0x7b || c === 0x5b) {
      depth++;
      if (depth === 2 && c === 0x7b && member === 'placeholders') {
        inPlaceholders = true;
        names = [];
      }
    } else if (c === 0x7d || c === 0x5d) {
      depth--;
      if (depth <= 1) inPlaceholders = false;
      if (depth <= 0) break;
    }
  }
  return names;
}

// The declared names of every entry, each read from its own object: the one after its name's
// token (keyEnds[k]), up to the next entry's name. An entry whose text does not name
// `placeholders` is not read at all.
function makeDeclared(text, keyEnds) {
  let mention = text.indexOf('"placeholders"');
  return (k) => {
    let open = keyEnds[k];
    while (open < text.length && isJsonSpace(text.charCodeAt(open))) open++;
    if (text.charCodeAt(open) !== COLON) return [];
    open++;
    while (open < text.length && isJsonSpace(text.charCodeAt(open))) open++;
    if (text.charCodeAt(open) !== 0x7b) return [];
    const limit = k + 1 < keyEnds.length ? keyEnds[k + 1] : text.length;
    if (mention >= 0 && mention < open) mention = text.indexOf('"placeholders"', open);
    if (mention < 0 || mention >= limit) return [];
    return entryDeclared(text, open, limit);
  };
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

'use strict';
// The words of a syntax problem from what the strict reader (src/json/reader.h) says of its
// place: what the grammar expected there and what stands there. The scans say only that the text
// at a place is not JSON ("skipped-text"); whether that is a trailing comma, a missing one or a
// comment depends on what came before, which the reader, read up to the place, knows. Places
// are UTF-16 offsets into the scanned text.

const { INVISIBLE } = require('./escape.js');
const { readStructure } = require('../structure.js');

const QUOTE = 0x22;
const UNSEEN = new RegExp(`[\\x00-\\x1f\\x7f-\\x9f${INVISIBLE}]`, 'g');
const BACKSLASH = 0x5c;

const isSpace = (c) => c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d;
const COMMA = 0x2c;
const isWordByte = (c) => (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) || c === 0x2b || c === 0x2d || c === 0x2e || c === 0x5f || c === 0x24;

const isHighSurrogate = (c) => c >= 0xd800 && c <= 0xdbff;

// The end of the character that starts at `at`: a surrogate pair is one.
function characterEnd(text, at) {
  return isHighSurrogate(text.charCodeAt(at)) && at + 1 < text.length ? at + 2 : at + 1;
}

/**
 * A short piece of the text at `at` as shown in a message: a word, a quoted string or one
 * character. Its length is counted in bytes of UTF-8, as the scan counts columns.
 */
function tokenAt(text, at) {
  const LONGEST = 24;
  let end;
  if (text.charCodeAt(at) === QUOTE) {
    end = quotedEnd(text, at, LONGEST);
  } else if (isWordByte(text.charCodeAt(at))) {
    end = at + 1;
    while (end < text.length && end - at < LONGEST && isWordByte(text.charCodeAt(end))) end += 1;
  } else {
    end = characterEnd(text, at);
  }
  return text.slice(at, end).replace(UNSEEN, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

// The end of a quoted string's token: its closing quote, or where LONGEST bytes of UTF-8 end (a
// character that would cross that end left out whole, as a cut of the bytes would decode it to
// U+FFFD; the cut is where the bytes leave off).
function quotedEnd(text, at, longest) {
  let bytes = 0;
  let i = at;
  while (i < text.length) {
    const c = text.charCodeAt(i);
    const width = c < 0x80 ? 1 : c < 0x800 ? 2 : isHighSurrogate(c) ? 4 : 3;
    if (bytes + width > longest) break;
    bytes += width;
    i += width === 4 ? 2 : 1;
    if (c === BACKSLASH && i < text.length && bytes < longest) {
      bytes += 1; // what the backslash escapes is ASCII in JSON text before the fault
      i += 1;
    } else if (c === QUOTE && i - 1 > at) return i;
  }
  return i;
}

const nameWords = (found, token, after) => {
  if (found === 'single-quote') return 'member name in single quotes (JSON names take double quotes)';
  if (found === 'word' || found === 'number') return `member name \`${token}\` not in double quotes`;
  return `expected a member name in double quotes ${after}, found \`${token}\``;
};

const valueWords = (found, token) => {
  if (found === 'single-quote') return 'string in single quotes (JSON strings take double quotes)';
  if (found === 'number') return `malformed number \`${token}\``;
  if (found === 'word') return `\`${token}\` is not a JSON value (a string takes double quotes)`;
  return `expected a value, found \`${token}\``;
};

const STARTS_VALUE = new Set(['string', 'open-object', 'open-array', 'word', 'number']);

// The words for the reader's fault at `at`. Past a comma after a value the reader reports what
// follows the comma, whose token is shown.
function faultWords(text, at, { expected, found, open }) {
  let shown = at;
  if (text.charCodeAt(at) === COMMA && found !== 'comma') {
    shown += 1;
    while (shown < text.length && isSpace(text.charCodeAt(shown))) shown += 1;
  }
  const token = tokenAt(text, shown);
  if (found === 'comment') return 'a comment: JSON has none';
  switch (expected) {
    case 'nothing':
      return `text after the catalogue's closing \`}\`: \`${token}\``;
    case 'name-or-end':
      if (found === 'comma') return 'comma before the first member';
      return nameWords(found, token, 'or `}`');
    case 'name':
      if (found === 'close-object') return 'trailing comma before `}`';
      if (found === 'comma') return 'two commas in a row';
      return nameWords(found, token, 'after `,`');
    case 'colon':
      return `missing \`:\` after the member name, found \`${token}\``;
    case 'value':
      if (found === 'close-object' || found === 'comma') return 'missing value after `:`';
      return valueWords(found, token);
    case 'value-or-end':
      if (found === 'comma') return 'comma before the first element';
      return valueWords(found, token);
    case 'element':
      if (found === 'close-array') return 'trailing comma before `]`';
      if (found === 'comma') return 'two commas in a row';
      return valueWords(found, token);
    case 'comma-or-end': {
      const inObject = open === 'object';
      const closer = inObject ? '}' : ']';
      if (found === 'comma') return 'trailing comma at the end of the file';
      if (found === 'leading-zero') return 'number with a leading zero';
      if (found === 'close-object' || found === 'close-array') return `\`${token}\` where \`${closer}\` closes the ${inObject ? 'object' : 'array'}`;
      if (STARTS_VALUE.has(found)) return `missing comma before \`${token}\``;
      return `expected \`,\` or \`${closer}\` after the value, found \`${token}\``;
    }
    default:
      return null;
  }
}

/**
 * The grammar at offset `at` of `text`: { fault, inString, closer }, fault being the words for
 * text that is not JSON there, inString whether a string is open there, closer the bracket that
 * closes the innermost open container (null when none is open). Null when the reader departs
 * before `at` (a place that only another reading faults at) or no build is loaded.
 */
function syntaxAt(text, at) {
  const tape = readStructure(text, at);
  const fault = tape?.fault;
  if (fault == null || fault.offset !== at) return null;
  const closer = fault.open === 'object' ? '}' : fault.open === 'array' ? ']' : null;
  return { fault: at < text.length ? faultWords(text, at, fault) : null, inString: fault.inString, closer };
}

module.exports = { syntaxAt, tokenAt };

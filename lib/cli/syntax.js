'use strict';
// Where in the JSON grammar a place of a file stands, for the words of a syntax problem. The scan
// says only that the text at a place is not JSON ("skipped-text"); whether that is a trailing
// comma, a missing one or a comment depends on what came before. The text before a problem is
// JSON (the scan stops at its first fault), so a walk that follows brackets, strings and the
// expected next token is enough: no value is checked here.

const { INVISIBLE } = require('./escape.js');

const QUOTE = 0x22;
const UNSEEN = new RegExp(`[\\x00-\\x1f\\x7f-\\x9f${INVISIBLE}]`, 'g');
const BACKSLASH = 0x5c;

// What may come next in the innermost container.
const NAME_OR_END = 'name-or-end'; // after '{'
const NAME = 'name'; // after ',' in an object
const COLON = 'colon';
const VALUE = 'value'; // after ':' in an object, or the catalogue's own value
const VALUE_OR_END = 'value-or-end'; // after '['
const ELEMENT = 'element'; // after ',' in an array
const COMMA_OR_END = 'comma-or-end';
const DONE = 'done'; // after the catalogue's closing brace

const isSpace = (c) => c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d;
const isWordByte = (c) => (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) || c === 0x2b || c === 0x2d || c === 0x2e || c === 0x5f || c === 0x24;

// The end of the string whose opening quote is at `at`, or -1 when it does not end before `stop`.
function stringEnd(bytes, at, stop) {
  for (let i = at + 1; i < stop; i++) {
    if (bytes[i] === BACKSLASH) i += 1;
    else if (bytes[i] === QUOTE) return i + 1;
  }
  return -1;
}

/** A short piece of the text at `at` as shown in a message: a word, a quoted string or one character. */
function tokenAt(bytes, at) {
  const LONGEST = 24;
  let end = at + 1;
  if (bytes[at] === QUOTE) {
    const close = stringEnd(bytes, at, Math.min(bytes.length, at + LONGEST));
    end = close === -1 ? Math.min(bytes.length, at + LONGEST) : close;
  } else if (isWordByte(bytes[at])) {
    while (end < bytes.length && end - at < LONGEST && isWordByte(bytes[end])) end += 1;
  } else {
    while (end < bytes.length && (bytes[end] & 0xc0) === 0x80) end += 1; // a whole character
  }
  return bytes.toString('utf8', at, end).replace(UNSEEN, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

// The grammar's position just before `stop`: the open containers and what comes next.
function walk(bytes, stop) {
  const open = []; // '{' or '[' bytes
  let expect = VALUE;
  let inString = false;
  for (let i = 0; i < stop; ) {
    const c = bytes[i];
    if (isSpace(c)) {
      i += 1;
      continue;
    }
    if (c === QUOTE) {
      const end = stringEnd(bytes, i, stop);
      if (end === -1) {
        inString = true;
        break;
      }
      i = end;
      expect = expect === NAME_OR_END || expect === NAME ? COLON : COMMA_OR_END;
    } else if (c === 0x7b || c === 0x5b) {
      open.push(c);
      expect = c === 0x7b ? NAME_OR_END : VALUE_OR_END;
      i += 1;
    } else if (c === 0x7d || c === 0x5d) {
      open.pop();
      expect = open.length === 0 ? DONE : COMMA_OR_END;
      i += 1;
    } else if (c === 0x3a) {
      expect = VALUE;
      i += 1;
    } else if (c === 0x2c) {
      expect = open.at(-1) === 0x7b ? NAME : ELEMENT;
      i += 1;
    } else if (isWordByte(c)) {
      while (i < stop && isWordByte(bytes[i])) i += 1; // a number, true, false or null
      expect = COMMA_OR_END;
    } else {
      i += 1; // not JSON; cannot stand before a problem, but the walk must go on
    }
  }
  return { open, expect, inString };
}

function valueFault(bytes, at, token) {
  const c = bytes[at];
  if (c === 0x27) return 'string in single quotes (JSON strings take double quotes)';
  if (c === 0x2d || c === 0x2b || c === 0x2e || (c >= 0x30 && c <= 0x39)) return `malformed number \`${token}\``;
  if (isWordByte(c)) return `\`${token}\` is not a JSON value (a string takes double quotes)`;
  return `expected a value, found \`${token}\``;
}

function nameFault(bytes, at, token, after) {
  const c = bytes[at];
  if (c === 0x27) return 'member name in single quotes (JSON names take double quotes)';
  if (isWordByte(c)) return `member name \`${token}\` not in double quotes`;
  return `expected a member name in double quotes ${after}, found \`${token}\``;
}

// A number with a leading zero: the scan reads "0" as the value and stops at the digit after it.
function afterLeadingZero(bytes, at) {
  if (!(bytes[at] >= 0x30 && bytes[at] <= 0x39) || bytes[at - 1] !== 0x30) return false;
  const before = bytes[at - 2];
  return !(before >= 0x30 && before <= 0x39) && before !== 0x2e && before !== 0x65 && before !== 0x45;
}

function fault(bytes, at, { open, expect }) {
  const c = bytes[at];
  const token = tokenAt(bytes, at);
  const inObject = open.at(-1) === 0x7b;
  const closer = inObject ? '}' : ']';
  if (c === 0x2f && (bytes[at + 1] === 0x2f || bytes[at + 1] === 0x2a)) return 'a comment: JSON has none';
  switch (expect) {
    case DONE:
      return `text after the catalogue's closing \`}\`: \`${token}\``;
    case NAME_OR_END:
      if (c === 0x2c) return 'comma before the first member';
      return nameFault(bytes, at, token, 'or `}`');
    case NAME:
      if (c === 0x7d) return 'trailing comma before `}`';
      if (c === 0x2c) return 'two commas in a row';
      return nameFault(bytes, at, token, 'after `,`');
    case COLON:
      return `missing \`:\` after the member name, found \`${token}\``;
    case VALUE:
      if (c === 0x7d || c === 0x2c) return 'missing value after `:`';
      return valueFault(bytes, at, token);
    case VALUE_OR_END:
      if (c === 0x2c) return 'comma before the first element';
      return valueFault(bytes, at, token);
    case ELEMENT:
      if (c === 0x5d) return 'trailing comma before `]`';
      if (c === 0x2c) return 'two commas in a row';
      return valueFault(bytes, at, token);
    default: {
      // COMMA_OR_END. A comma here is not JSON for what follows it: the fault is there.
      if (c === 0x2c) {
        let next = at + 1;
        while (next < bytes.length && isSpace(bytes[next])) next += 1;
        if (next === bytes.length) return 'trailing comma at the end of the file';
        return fault(bytes, next, { open, expect: inObject ? NAME : ELEMENT });
      }
      if (afterLeadingZero(bytes, at)) return 'number with a leading zero';
      if (c === 0x7d || c === 0x5d) return `\`${token}\` where \`${closer}\` closes the ${inObject ? 'object' : 'array'}`;
      if (c === QUOTE || c === 0x7b || c === 0x5b || isWordByte(c)) return `missing comma before \`${token}\``;
      return `expected \`,\` or \`${closer}\` after the value, found \`${token}\``;
    }
  }
}

/**
 * The grammar at byte `at` of `bytes`: { fault, inString, closer }, fault being the words for
 * text that is not JSON there, inString whether a string is open there, closer the bracket that
 * closes the innermost open container (null when none is open).
 */
function syntaxAt(bytes, at) {
  const state = walk(bytes, at);
  const innermost = state.open.at(-1);
  const closer = innermost === undefined ? null : innermost === 0x7b ? '}' : ']';
  return { fault: at < bytes.length ? fault(bytes, at, state) : null, inString: state.inString, closer };
}

module.exports = { syntaxAt, tokenAt };

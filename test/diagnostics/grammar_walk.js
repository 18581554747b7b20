'use strict';
// A model of the syntax words for the tests: a walk in JavaScript over the text before a
// problem's place (brackets, strings and the expected next token; no value is checked), which
// the library's words, from the strict reader's fault, must agree with. The text before a
// problem is JSON (the scans stop at their first fault). Places are UTF-16 offsets; every
// character the walk looks for is ASCII, one unit.

// The token shown in the words is the library's own: the model stands for the grammar walk.
const { tokenAt } = require('../../lib/diagnostics/syntax.js');

const QUOTE = 0x22;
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
function stringEnd(text, at, stop) {
  for (let i = at + 1; i < stop; i++) {
    const c = text.charCodeAt(i);
    if (c === BACKSLASH) i += 1;
    else if (c === QUOTE) return i + 1;
  }
  return -1;
}

// The grammar's position just before `stop`: the open containers and what comes next.
function walk(text, stop) {
  const open = []; // '{' or '[' bytes
  let expect = VALUE;
  let inString = false;
  for (let i = 0; i < stop; ) {
    const c = text.charCodeAt(i);
    if (isSpace(c)) {
      i += 1;
      continue;
    }
    if (c === QUOTE) {
      const end = stringEnd(text, i, stop);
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
      while (i < stop && isWordByte(text.charCodeAt(i))) i += 1; // a number, true, false or null
      expect = COMMA_OR_END;
    } else {
      i += 1; // not JSON; cannot stand before a problem, but the walk must go on
    }
  }
  return { open, expect, inString };
}

function valueFault(text, at, token) {
  const c = text.charCodeAt(at);
  if (c === 0x27) return 'string in single quotes (JSON strings take double quotes)';
  if (c === 0x2d || c === 0x2b || c === 0x2e || (c >= 0x30 && c <= 0x39)) return `malformed number \`${token}\``;
  if (isWordByte(c)) return `\`${token}\` is not a JSON value (a string takes double quotes)`;
  return `expected a value, found \`${token}\``;
}

function nameFault(text, at, token, after) {
  const c = text.charCodeAt(at);
  if (c === 0x27) return 'member name in single quotes (JSON names take double quotes)';
  if (isWordByte(c)) return `member name \`${token}\` not in double quotes`;
  return `expected a member name in double quotes ${after}, found \`${token}\``;
}

// A number with a leading zero: the scan reads "0" as the value and stops at the digit after it.
function afterLeadingZero(text, at) {
  const c = text.charCodeAt(at);
  if (!(c >= 0x30 && c <= 0x39) || text.charCodeAt(at - 1) !== 0x30) return false;
  const before = text.charCodeAt(at - 2);
  return !(before >= 0x30 && before <= 0x39) && before !== 0x2e && before !== 0x65 && before !== 0x45;
}

function fault(text, at, { open, expect }) {
  const c = text.charCodeAt(at);
  const token = tokenAt(text, at);
  const inObject = open.at(-1) === 0x7b;
  const closer = inObject ? '}' : ']';
  const next = text.charCodeAt(at + 1);
  if (c === 0x2f && (next === 0x2f || next === 0x2a)) return 'a comment: JSON has none';
  switch (expect) {
    case DONE:
      return `text after the catalogue's closing \`}\`: \`${token}\``;
    case NAME_OR_END:
      if (c === 0x2c) return 'comma before the first member';
      return nameFault(text, at, token, 'or `}`');
    case NAME:
      if (c === 0x7d) return 'trailing comma before `}`';
      if (c === 0x2c) return 'two commas in a row';
      return nameFault(text, at, token, 'after `,`');
    case COLON:
      return `missing \`:\` after the member name, found \`${token}\``;
    case VALUE:
      if (c === 0x7d || c === 0x2c) return 'missing value after `:`';
      return valueFault(text, at, token);
    case VALUE_OR_END:
      if (c === 0x2c) return 'comma before the first element';
      return valueFault(text, at, token);
    case ELEMENT:
      if (c === 0x5d) return 'trailing comma before `]`';
      if (c === 0x2c) return 'two commas in a row';
      return valueFault(text, at, token);
    default: {
      // COMMA_OR_END. A comma here is not JSON for what follows it: the fault is there.
      if (c === 0x2c) {
        let after = at + 1;
        while (after < text.length && isSpace(text.charCodeAt(after))) after += 1;
        if (after === text.length) return 'trailing comma at the end of the file';
        return fault(text, after, { open, expect: inObject ? NAME : ELEMENT });
      }
      if (afterLeadingZero(text, at)) return 'number with a leading zero';
      if (c === 0x7d || c === 0x5d) return `\`${token}\` where \`${closer}\` closes the ${inObject ? 'object' : 'array'}`;
      if (c === QUOTE || c === 0x7b || c === 0x5b || isWordByte(c)) return `missing comma before \`${token}\``;
      return `expected \`,\` or \`${closer}\` after the value, found \`${token}\``;
    }
  }
}

/**
 * The grammar at offset `at` of `text`: { fault, inString, closer }, fault being the words for
 * text that is not JSON there, inString whether a string is open there, closer the bracket that
 * closes the innermost open container (null when none is open).
 */
function syntaxAt(text, at) {
  const state = walk(text, at);
  const innermost = state.open.at(-1);
  const closer = innermost === undefined ? null : innermost === 0x7b ? '}' : ']';
  return { fault: at < text.length ? fault(text, at, state) : null, inString: state.inString, closer };
}

module.exports = { syntaxAt };

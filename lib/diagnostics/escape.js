'use strict';
// Text as msgscan's messages and its command line show it: control characters (C0, DEL, C1), the
// characters that hide or reorder text (zero-width ones, bidi embeddings, overrides and isolates,
// the line and paragraph separators) and the backslash escaped, so that one entry is always one
// line and reads as it is stored, and `unescapeText` gives the text back (a key shown can be
// given to --key as it is).

// A global replace keeps every match at once, and past about 2^27 of them V8 ends the
// process; long texts are escaped a slice at a time (every escaped character is one unit),
// once their escaped length is known to fit in a string.
const INVISIBLE = '\u200b-\u200f\u2028-\u202e\u2060\u2066-\u2069\ufeff';
const NEEDS_ESCAPE = new RegExp(`[\\x00-\\x1f\\x7f-\\x9f${INVISIBLE}\\\\]`);
const NEEDS_ESCAPE_ALL = new RegExp(NEEDS_ESCAPE.source, 'g');
// What GitHub's commands escape besides their own syntax: all but the backslash and the line
// ends, which the command syntax has escapes of its own for.
const UNSEEN_ALL = new RegExp(`[\\x00-\\x09\\x0b\\x0c\\x0e-\\x1f\\x7f-\\x9f${INVISIBLE}]`, 'g');
const SHORT_ESCAPES = { '\t': '\\t', '\n': '\\n', '\r': '\\r', '\\': '\\\\' };
const ESCAPE_SLICE = 1 << 20;
// V8's longest string on 64-bit hosts (node:buffer's constants.MAX_STRING_LENGTH, which this core
// may not load); where the host's is shorter, the concatenation itself throws the same RangeError.
const MAX_STRING_LENGTH = 2 ** 29 - 24;

function escapeChar(c) {
  return SHORT_ESCAPES[c] ?? `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`;
}

function escapeText(s) {
  if (!NEEDS_ESCAPE.test(s)) return s;
  if (s.length <= ESCAPE_SLICE) return s.replace(NEEDS_ESCAPE_ALL, escapeChar);
  if (escapedLength(s) > MAX_STRING_LENGTH) throw new RangeError('Invalid string length');
  let out = '';
  for (let at = 0; at < s.length; at += ESCAPE_SLICE) {
    out += s.slice(at, at + ESCAPE_SLICE).replace(NEEDS_ESCAPE_ALL, escapeChar);
  }
  return out;
}

const isInvisible = (c) => (c >= 0x200b && c <= 0x200f) || (c >= 0x2028 && c <= 0x202e) || c === 0x2060 || (c >= 0x2066 && c <= 0x2069) || c === 0xfeff;

function escapedLength(s) {
  let length = s.length;
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c === 0x09 || c === 0x0a || c === 0x0d || c === 0x5c) length += 1;
    else if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || isInvisible(c)) length += 5;
  }
  return length;
}

// The escapes that escapeText writes; a backslash before anything else stands for itself.
const SHOWN_ESCAPE = /\\(?:([tnr\\])|u([0-9a-fA-F]{4}))/g;
const UNESCAPED = { t: '\t', n: '\n', r: '\r', '\\': '\\' };

/** The text that escapeText shows as `shown`. */
function unescapeText(shown) {
  return shown.replace(SHOWN_ESCAPE, (_, short, hex) => (short !== undefined ? UNESCAPED[short] : String.fromCharCode(parseInt(hex, 16))));
}

/** `text` with every control and invisible character but CR and LF as \\uXXXX (a tab as \\t). */
function escapeUnseen(text) {
  return text.replace(UNSEEN_ALL, escapeChar);
}

/** A key in a message, quoted, escaped as the text format shows it. */
function quoted(key) {
  return `"${escapeText(key)}"`;
}

module.exports = { INVISIBLE, escapeText, escapeUnseen, unescapeText, quoted };

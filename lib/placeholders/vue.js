'use strict';
// The placeholders of a vue-i18n value: named `{name}`, list `{0}` (type positional), literal
// `{'text'}` (no placeholder), linked `@:key`, `@.modifier:key`, `@:(key)` and `@:{'key'}` (type
// linked). Pipe-separated plural forms are read form by form, and their count is `forms` where
// there are two or more (a pipe inside a literal, `{'|'}`, separates none). vue-i18n's
// compiler throws on a brace it cannot read (`{{tool}}`, `{}`, an unclosed `{`, a literal not
// closed by its quote or holding an unknown escape): bad values.
//
// A literal is the way vue-i18n writes its own syntax characters as text: `{'{'}`, `{'}'}`,
// `{'@'}`, `{'|'}`, `{'$'}`. Inside its quotes anything but a line break stands for itself,
// except the escapes `\'`, `\\`, `\uXXXX` and `\UXXXXXX`.
//
//   readVue("@:common.hello {name} {'{'} | {0} items")
//
// Each unit of the value is looked at a bounded number of times: the next `)` is searched once
// and kept until passed, so a value of many `@:(` without a `)` is read in linear time.

const NAMED = /^[\p{L}_$][\p{L}\p{N}_$-]*$/u;
const LIST = /^\d+$/;
const SPACES = /\s*/y;
const LINKED_HEAD = /@(?:\.([A-Za-z]+))?:/y;
const LINKED_KEY = /[\p{L}\p{N}_.$-]*[\p{L}\p{N}_$-]/uy;
const HEX = /^[0-9A-Fa-f]+$/;

const APOSTROPHE = 0x27;
const BACKSLASH = 0x5c;
const PIPE = 0x7c;

function skipSpaces(value, at) {
  SPACES.lastIndex = at;
  SPACES.test(value);
  return SPACES.lastIndex;
}

function isLineBreak(c) {
  return c === 0x0a || c === 0x0d || c === 0x2028 || c === 0x2029;
}

// The literal whose opening quote is at `quote`: { end } just past its closing quote, with its
// decoded `text`, or { error } where it cannot be read.
function readLiteral(value, quote) {
  let text = '';
  let from = quote + 1;
  for (let at = from; at < value.length; at++) {
    const c = value.charCodeAt(at);
    if (c === APOSTROPHE) return { end: at + 1, text: text + value.slice(from, at) };
    if (isLineBreak(c)) break;
    if (c !== BACKSLASH) continue;
    text += value.slice(from, at);
    const escape = value[at + 1];
    if (escape === "'" || escape === '\\') {
      text += escape;
      at++;
    } else if (escape === 'u' || escape === 'U') {
      const digits = escape === 'u' ? 4 : 6;
      const hex = value.slice(at + 2, at + 2 + digits);
      const code = hex.length === digits && HEX.test(hex) ? parseInt(hex, 16) : -1;
      if (code < 0 || code > 0x10ffff) return { error: { offset: at, detail: `malformed \\${escape} escape in a literal` } };
      text += String.fromCodePoint(code);
      at += 1 + digits;
    } else {
      return { error: { offset: at, detail: 'unknown escape in a literal' } };
    }
    from = at + 1;
  }
  return { error: { offset: quote, detail: 'unclosed literal' } };
}

// The literal placeholder `{'…'}` whose brace is at `at` (its quote at `quote`): { end } just past
// its closing brace, with the literal's `text`, or { error }.
function readLiteralPlaceholder(value, at, quote) {
  const literal = readLiteral(value, quote);
  if (literal.error !== undefined) return literal;
  const close = skipSpaces(value, literal.end);
  if (value.charCodeAt(close) !== 0x7d) return { error: { offset: at, detail: "literal without '}'" } };
  return { end: close + 1, text: literal.text };
}

function readVue(value) {
  const placeholders = [];
  const fail = (offset, detail) => ({ placeholders, error: { offset, detail } });
  let paren = -2; // the next ')' at or after the one last looked for; -1 when there is none
  let pipes = 0;
  for (let at = 0; at < value.length; at++) {
    const c = value.charCodeAt(at);
    if (c === PIPE) {
      pipes++;
    } else if (c === 0x7b) {
      const first = skipSpaces(value, at + 1);
      if (value.charCodeAt(first) === APOSTROPHE) {
        const literal = readLiteralPlaceholder(value, at, first);
        if (literal.error !== undefined) return { placeholders, error: literal.error };
        at = literal.end - 1;
        continue;
      }
      const close = value.indexOf('}', at + 1);
      const open = value.indexOf('{', at + 1);
      if (close < 0) return fail(at, "'{' without '}'");
      if (open >= 0 && open < close) return fail(open, "'{' inside a placeholder");
      const inside = value.slice(at + 1, close).trim();
      if (LIST.test(inside)) placeholders.push({ name: inside, type: 'positional', start: at, end: close + 1, line: 0, col: 0 });
      else if (NAMED.test(inside)) placeholders.push({ name: inside, type: 'argument', start: at, end: close + 1, line: 0, col: 0 });
      else return fail(at, `unreadable placeholder {${inside}}`);
      at = close;
    } else if (c === 0x7d) {
      return fail(at, "'}' without '{'");
    } else if (c === 0x40) {
      LINKED_HEAD.lastIndex = at;
      if (!LINKED_HEAD.test(value)) continue;
      const keyAt = LINKED_HEAD.lastIndex;
      const next = value.charCodeAt(keyAt);
      let name;
      let end;
      if (next === 0x28) {
        if (paren !== -1 && paren < keyAt) paren = value.indexOf(')', keyAt);
        if (paren < 0) continue; // `@:(` never closed is text
        name = value.slice(keyAt + 1, paren).trim();
        end = paren + 1;
      } else if (next === 0x7b && value.charCodeAt(skipSpaces(value, keyAt + 1)) === APOSTROPHE) {
        // @:{'key'}: the key written as a literal, for the characters a bare key cannot hold.
        const literal = readLiteralPlaceholder(value, keyAt, skipSpaces(value, keyAt + 1));
        if (literal.error !== undefined) return { placeholders, error: literal.error };
        name = literal.text.trim();
        end = literal.end;
      } else {
        LINKED_KEY.lastIndex = keyAt;
        if (!LINKED_KEY.test(value)) continue;
        name = value.slice(keyAt, LINKED_KEY.lastIndex);
        end = LINKED_KEY.lastIndex;
      }
      if (name === '') return fail(at, 'linked message without a key');
      placeholders.push({ name, type: 'linked', start: at, end, line: 0, col: 0 });
      at = end - 1;
    }
  }
  return pipes === 0 ? { placeholders, error: null } : { placeholders, error: null, forms: pipes + 1 };
}

module.exports = { readVue };

'use strict';
// The objects and arrays of a catalogue text with the range of every member, for edits that
// must find a member's neighbours, its containing object and that object's braces, which the
// scan does not report. The walk trusts the grammar: it runs only on texts whose scan found no
// syntax problem, so it checks nothing and only finds where tokens end. It keeps its own stack
// (no recursion), so any depth that the scan reads walks too.
//
// A node is { kind: 'object' | 'array', open, close, depth, parent, member, members } with
// `open` and `close` the offsets of its brackets, `member` the member of `parent` that holds it
// (undefined for the root). A member is { name, keyStart, keyEnd, valueStart, valueEnd, value }:
// `name` decoded (an array element's index, with keyStart = keyEnd = valueStart), `value` the
// node of an object or array value, else undefined. Offsets are UTF-16 units, ends exclusive.

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPEN_BRACE = 0x7b;
const CLOSE_BRACE = 0x7d;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const COMMA = 0x2c;

function isSpace(code) {
  return code === 0x20 || code === 0x0a || code === 0x0d || code === 0x09 || code === 0xfeff;
}

function skipSpace(text, i) {
  while (i < text.length && isSpace(text.charCodeAt(i))) i++;
  return i;
}

// The end of the string token that opens at `start` (just past its closing quote).
function stringEnd(text, start) {
  let from = start + 1;
  for (;;) {
    const quote = text.indexOf('"', from);
    let slashes = 0;
    while (text.charCodeAt(quote - 1 - slashes) === BACKSLASH) slashes++;
    if ((slashes & 1) === 0) return quote + 1;
    from = quote + 1;
  }
}

// The decoded text of the string token [start, end).
function decodeString(text, start, end) {
  const raw = text.slice(start + 1, end - 1);
  return raw.indexOf('\\') < 0 ? raw : JSON.parse(text.slice(start, end));
}

// The end of a number or literal that starts at `i`.
function literalEnd(text, i) {
  for (;;) {
    const code = text.charCodeAt(i);
    if (i >= text.length || code === COMMA || code === CLOSE_BRACE || code === CLOSE_BRACKET || isSpace(code)) return i;
    i++;
  }
}

function readTree(text) {
  const open = skipSpace(text, 0);
  const root = { kind: 'object', open, close: -1, depth: 0, parent: undefined, member: undefined, members: [] };
  let node = root;
  let i = open + 1;
  while (node !== undefined) {
    i = skipSpace(text, i);
    const code = text.charCodeAt(i);
    if (code === COMMA) {
      i++;
      continue;
    }
    if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
      node.close = i++;
      if (node.member !== undefined) node.member.valueEnd = i;
      node = node.parent;
      continue;
    }
    let member;
    if (node.kind === 'object') {
      const keyEnd = stringEnd(text, i);
      const valueStart = skipSpace(text, skipSpace(text, keyEnd) + 1);
      member = { name: decodeString(text, i, keyEnd), keyStart: i, keyEnd, valueStart, valueEnd: -1, value: undefined };
      i = valueStart;
    } else {
      member = { name: node.members.length, keyStart: i, keyEnd: i, valueStart: i, valueEnd: -1, value: undefined };
    }
    node.members.push(member);
    const first = text.charCodeAt(i);
    if (first === OPEN_BRACE || first === OPEN_BRACKET) {
      const kind = first === OPEN_BRACE ? 'object' : 'array';
      const child = { kind, open: i, close: -1, depth: node.depth + 1, parent: node, member, members: [] };
      member.value = child;
      node = child;
      i++;
    } else {
      member.valueEnd = i = first === QUOTE ? stringEnd(text, i) : literalEnd(text, i);
    }
  }
  return root;
}

// The member of `node` that a lookup by name finds: the last of that name, as JSON.parse reads.
function memberNamed(node, name) {
  for (let k = node.members.length - 1; k >= 0; k--) if (node.members[k].name === name) return k;
  return -1;
}

module.exports = { readTree, memberNamed, skipSpace, isSpace, stringEnd, decodeString };

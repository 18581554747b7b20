'use strict';
// The objects and arrays of a catalogue text with the range of every member, for edits that
// must find a member's neighbours, its containing object and that object's braces, which the
// scan does not report: decoded from the strict reader's tape (lib/structure.js), which has
// every token's range. It runs only on texts whose scan found no syntax problem, and keeps its
// own stack (no recursion), so any depth that the scan reads decodes too.
//
// A node is { kind: 'object' | 'array', open, close, depth, parent, member, members } with
// `open` and `close` the offsets of its brackets, `member` the member of `parent` that holds it
// (undefined for the root). A member is { name, keyStart, keyEnd, valueStart, valueEnd, value }:
// `name` decoded (an array element's index, with keyStart = keyEnd = valueStart), `value` the
// node of an object or array value, else undefined. Offsets are UTF-16 units, ends exclusive.

const { readStructure } = require('../structure');

const BACKSLASH = 0x5c;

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

// `tape`: the text's tape, where the caller has read it.
function readTree(text, tape = readStructure(text)) {
  const { words, stride, tokensAt, fields, kindCode } = tape;
  const OBJECT = kindCode.object;
  const ARRAY = kindCode.array;
  const token = (i, field) => words[tokensAt + i * stride + field];
  const root = { kind: 'object', open: token(0, fields.begin), close: token(0, fields.end) - 1, depth: 0, parent: undefined, member: undefined, members: [] };
  // The open containers, with the index past their tokens.
  const nodes = [root];
  const ends = [token(0, fields.next)];
  for (let i = 1; i < tape.count; ) {
    while (i >= ends[ends.length - 1]) {
      nodes.pop();
      ends.pop();
    }
    const node = nodes[nodes.length - 1];
    let member;
    if (node.kind === 'object') {
      const keyStart = token(i, fields.begin);
      const keyEnd = token(i, fields.end);
      const name = (token(i, fields.flags) & 1) === 0 ? text.slice(keyStart + 1, keyEnd - 1) : JSON.parse(text.slice(keyStart, keyEnd));
      i++;
      member = { name, keyStart, keyEnd, valueStart: token(i, fields.begin), valueEnd: token(i, fields.end), value: undefined };
    } else {
      const start = token(i, fields.begin);
      member = { name: node.members.length, keyStart: start, keyEnd: start, valueStart: start, valueEnd: token(i, fields.end), value: undefined };
    }
    node.members.push(member);
    const kind = token(i, fields.kind);
    if (kind === OBJECT || kind === ARRAY) {
      const child = { kind: kind === OBJECT ? 'object' : 'array', open: member.valueStart, close: member.valueEnd - 1, depth: node.depth + 1, parent: node, member, members: [] };
      member.value = child;
      nodes.push(child);
      ends.push(token(i, fields.next));
    }
    i++;
  }
  return root;
}

// The member of `node` that a lookup by name finds: the last of that name, as JSON.parse reads.
function memberNamed(node, name) {
  for (let k = node.members.length - 1; k >= 0; k--) if (node.members[k].name === name) return k;
  return -1;
}

module.exports = { readTree, memberNamed, skipSpace, isSpace, stringEnd, decodeString };

'use strict';
// Where a catalogue's objects and arrays open, by key path: decoded on first use from the strict
// reader's tape (lib/structure.js), so that the scan's own path pays nothing for it
// (compareCatalogs asks only when a key is missing, to place it at the object that should hold
// it).
//
// Positions are counted as the scan counts a message's (line feeds end lines; byte columns of
// the text's UTF-8 form, a lone surrogate as U+FFFD, a byte order mark as 3 bytes). A text that
// is not JSON gives the containers read before its first fault (each one the reader left open
// holds what it read of it), and no root when the first thing in it is not `{`.

const { readStructure } = require('./structure');

// A key's name: its text, decoded by JSON.parse where it holds an escape.
function keyName(text, start, end) {
  const raw = text.slice(start + 1, end - 1);
  if (!raw.includes('\\')) return raw;
  try {
    return JSON.parse(text.slice(start, end));
  } catch {
    return raw;
  }
}

/**
 * The containers of `text` as a tree: { line, col, offset (its bracket's, in UTF-16 units),
 * children: Map(segment → node) | undefined },
 * segments as the scan's paths have them (a name, or an array index as a number); null when
 * the text does not open with an object. A member name given twice keeps its first container.
 */
function readHolders(text) {
  const tape = readStructure(text);
  if (tape === null || tape.count === 0 || tape.kind(0) !== 'object') return null;
  const { words, stride, tokensAt, fields, kindCode } = tape;
  const OBJECT = kindCode.object;
  const ARRAY = kindCode.array;
  let root = null;
  // One frame per open container: its node, where its tokens end, and for an object where the
  // name the next value takes stands (named: read, decoded only if the value is a container),
  // for an array the next index.
  const stack = [];
  for (let i = 0; i < tape.count; i++) {
    const base = tokensAt + i * stride;
    while (stack.length > 0 && i >= stack[stack.length - 1].end) stack.pop();
    const top = stack[stack.length - 1];
    if (top !== undefined && top.object && !top.named) {
      top.named = true;
      top.nameBegin = words[base + fields.begin];
      top.nameEnd = words[base + fields.end];
      continue;
    }
    const kind = words[base + fields.kind];
    if (kind === OBJECT || kind === ARRAY) {
      const node = { line: words[base + fields.line], col: words[base + fields.col], offset: words[base + fields.begin], children: undefined };
      if (top === undefined) root = node;
      else {
        const segment = top.object ? keyName(text, top.nameBegin, top.nameEnd) : top.index;
        top.node.children ??= new Map();
        if (!top.node.children.has(segment)) top.node.children.set(segment, node);
      }
      stack.push({ node, end: words[base + fields.next], object: kind === OBJECT, named: false, nameBegin: 0, nameEnd: 0, index: 0 });
    }
    if (top !== undefined) {
      if (top.object) top.named = false;
      else top.index++;
    }
  }
  return root;
}

/**
 * holderOf(path): { line, col, offset } of the opening brace or bracket of the deepest object or array
 * of the text that the key path passes through before its last segment (the root object for a
 * top-level key, or a key whose parent is not there); undefined when the text has no root object.
 * Made for one text, its tree read on the first call.
 */
function makeHolderOf(text) {
  let root;
  return (path) => {
    if (root === undefined) root = readHolders(text);
    if (root === null) return undefined;
    let node = root;
    for (let d = 0; d < path.length - 1; d++) {
      const child = node.children?.get(path[d]);
      if (child === undefined) break;
      node = child;
    }
    return { line: node.line, col: node.col, offset: node.offset };
  };
}

module.exports = { makeHolderOf, readHolders };

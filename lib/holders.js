'use strict';
// Where a catalogue's objects and arrays open, by key path: read again from the text on first
// use, so that the scan's own path pays nothing for it (compareCatalogs asks only when a key is
// missing, to place it at the object that should hold it).
//
// Positions are counted as the scan counts a message's (line feeds end lines; byte columns of
// the text's UTF-8 form, a lone surrogate as U+FFFD, a byte order mark as 3 bytes). The reading
// is tolerant and linear: a text that is not JSON gives the containers met before and after its
// faults as far as brackets tell, and no root when the first thing in it is not `{`.

const LF = 0x0a;
const QUOTE = 0x22;
const BACKSLASH = 0x5c;

// The bytes of the UTF-8 form of the character at i, and how many code units it takes.
function utf8Bytes(text, i, code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  if (code >= 0xd800 && code <= 0xdbff) {
    const next = text.charCodeAt(i + 1);
    if (next >= 0xdc00 && next <= 0xdfff) return 4; // a pair: one 4-byte character
  }
  return 3; // BMP, or a lone surrogate read as U+FFFD
}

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
 * The containers of `text` as a tree: { line, col, children: Map(segment → node) | undefined },
 * segments as the scan's paths have them (a name, or an array index as a number); null when
 * the text does not open with an object.
 */
function readHolders(text) {
  let line = 1;
  let col = 1;
  let root = null;
  // One frame per open container: its node, and for an object the name the next value takes, for
  // an array the index.
  const stack = [];
  let expectKey = false;
  for (let i = 0; i < text.length; ) {
    const code = text.charCodeAt(i);
    if (code === LF) {
      line++;
      col = 1;
      i++;
      continue;
    }
    if (code === QUOTE) {
      const start = i;
      for (i++, col++; i < text.length; ) {
        const c = text.charCodeAt(i);
        if (c === QUOTE) break;
        if (c === BACKSLASH && i + 1 < text.length) {
          // An escape's second character is ASCII in JSON; anything else still counts its bytes.
          const width = utf8Bytes(text, i + 1, text.charCodeAt(i + 1));
          col += 1 + width;
          i += width === 4 ? 3 : 2;
          continue;
        }
        const width = utf8Bytes(text, i, c);
        col += width;
        i += width === 4 ? 2 : 1;
      }
      i++; // the closing quote
      col++;
      const top = stack[stack.length - 1];
      if (top !== undefined && top.segment !== null && expectKey) top.segment = keyName(text, start, Math.min(i, text.length));
      expectKey = false;
      continue;
    }
    if (code === 0x7b || code === 0x5b) {
      // `{` or `[`: a node for it, under the segment its parent is at.
      const node = { line, col, children: undefined };
      const top = stack[stack.length - 1];
      if (top === undefined) {
        if (root !== null || code !== 0x7b || !onlySpaceBefore(text, i)) break; // the catalogue is its first object
        root = node;
      } else {
        const segment = top.segment ?? top.index;
        if (segment !== undefined) {
          top.node.children ??= new Map();
          if (!top.node.children.has(segment)) top.node.children.set(segment, node);
        }
      }
      stack.push(code === 0x7b ? { node, segment: undefined } : { node, segment: null, index: 0 });
      expectKey = code === 0x7b;
    } else if (code === 0x7d || code === 0x5d) {
      stack.pop();
      if (stack.length === 0) break; // the catalogue's end: what follows is not its text
    } else if (code === 0x2c) {
      const top = stack[stack.length - 1];
      if (top !== undefined) {
        if (top.segment === null) top.index++;
        else {
          top.segment = undefined;
          expectKey = true;
        }
      }
    }
    const width = utf8Bytes(text, i, code);
    col += width;
    i += width === 4 ? 2 : 1;
  }
  return root;
}

// Whether only white space (and a byte order mark) stands before offset i.
function onlySpaceBefore(text, i) {
  return /^[\uFEFF \t\r\n]*$/.test(text.slice(0, i));
}

/**
 * holderOf(path): { line, col } of the opening brace or bracket of the deepest object or array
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
    return { line: node.line, col: node.col };
  };
}

module.exports = { makeHolderOf, readHolders };

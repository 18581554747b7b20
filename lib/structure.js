'use strict';
// The strict reader's tape and fault (src/json/tape_record.h) as both builds hand it over: one
// Uint32Array that names its own layout, read here into a tape whose fields are found by name.
// The build's readStructure(text, stop) is handed in once (lib/native.js, the browser entry);
// standard JavaScript only.
//
//   const tape = readStructure(text);
//   tape.count, tape.kind(i) ('object' | 'array' | 'string' | 'scalar'), tape.begin(i),
//   tape.end(i), tape.next(i), tape.line(i), tape.col(i), tape.escaped(i)
//   tape.fault: null, or { reason, offset, line, col, expected, found, inString, open }
//   tape.summary: { arrays, repeatedName, separatedName } (how many arrays; whether an object
//   gives a decoded member name twice; whether a member name holds the separator asked about)
// Offsets are UTF-16 units; `next` is the index past a token and all it holds; in an object the
// tokens alternate member name, member value.

const READ_WHOLE = 0xffffffff;
const VERSION = 1;

let binding = null;

/** Hands in the build's readStructure (the native module's, or the WebAssembly build's). */
function useStructureBinding(read) {
  binding = read;
}

// The name lists at the record's end, by list name; made once per layout (the lists are the same
// for every record of one build).
let layoutCache = null;
function layoutOf(words, namesAt) {
  if (layoutCache !== null && words.length - namesAt === layoutCache.namesSize && sameNames(words, namesAt, layoutCache)) {
    return layoutCache;
  }
  const lists = {};
  let at = namesAt;
  const name = () => {
    const length = words[at++];
    let text = '';
    for (let k = 0; k < length; k++) text += String.fromCharCode(words[at++]);
    return text;
  };
  const listCount = words[at++];
  for (let l = 0; l < listCount; l++) {
    const listName = name();
    const count = words[at++];
    const names = [];
    for (let k = 0; k < count; k++) names.push(name());
    lists[listName] = names;
  }
  const field = (list, fieldName) => {
    const index = lists[list]?.indexOf(fieldName) ?? -1;
    if (index < 0) throw new Error(`msgscan: the structure record has no ${list} field "${fieldName}"`);
    return index;
  };
  layoutCache = {
    namesSize: words.length - namesAt,
    names: words.slice(namesAt),
    lists,
    token: Object.fromEntries(['kind', 'flags', 'begin', 'end', 'next', 'line', 'col'].map((f) => [f, field('token', f)])),
    summary: Object.fromEntries(['arrays', 'repeatedName', 'separatedName'].map((f) => [f, field('summary', f)])),
    fault: Object.fromEntries(
      ['present', 'reason', 'offset', 'line', 'col', 'expected', 'found', 'inString', 'open'].map((f) => [f, field('fault', f)]),
    ),
  };
  return layoutCache;
}

function sameNames(words, namesAt, layout) {
  const names = layout.names;
  for (let k = 0; k < names.length; k++) if (words[namesAt + k] !== names[k]) return false;
  return true;
}

/** The tape of `words`, a record of the reader. */
function decodeStructure(words) {
  if (words[0] !== VERSION) throw new Error(`msgscan: the structure record is of version ${words[0]}, lib/structure.js reads ${VERSION}`);
  const [, , count, stride, tokensAt, faultAt, summaryAt, namesAt] = words;
  const layout = layoutOf(words, namesAt);
  const { kind, flags, begin, end, next, line, col } = layout.token;
  const kinds = layout.lists.kind;
  const f = layout.fault;
  const at = (i, field) => words[tokensAt + i * stride + field];
  const fault =
    words[faultAt + f.present] === 0
      ? null
      : {
          reason: layout.lists.reason[words[faultAt + f.reason]],
          offset: words[faultAt + f.offset],
          line: words[faultAt + f.line],
          col: words[faultAt + f.col],
          expected: layout.lists.expected[words[faultAt + f.expected]],
          found: layout.lists.found[words[faultAt + f.found]],
          inString: words[faultAt + f.inString] === 1,
          open: layout.lists.open[words[faultAt + f.open]],
        };
  const s = layout.summary;
  const summary = {
    arrays: words[summaryAt + s.arrays],
    repeatedName: words[summaryAt + s.repeatedName] === 1,
    separatedName: words[summaryAt + s.separatedName] === 1,
  };
  return {
    count,
    fault,
    summary,
    // The raw fields, for loops that read many tokens: words[base(i) + field].
    words,
    stride,
    tokensAt,
    fields: layout.token,
    kindCode: Object.fromEntries(kinds.map((name, code) => [name, code])),
    kind: (i) => kinds[at(i, kind)],
    begin: (i) => at(i, begin),
    end: (i) => at(i, end),
    next: (i) => at(i, next),
    line: (i) => at(i, line),
    col: (i) => at(i, col),
    escaped: (i) => (at(i, flags) & 1) !== 0,
  };
}

/**
 * The tape of `text` read by the strict reader; with `stop` (a UTF-16 offset), of the text read
 * as if it ended there, its fault then standing at `stop` (unless it has one before) with what
 * the grammar expects there and what the whole text holds there; `separator`, what the summary
 * looks for in member names. Null when no build has handed its reader in.
 */
function readStructure(text, stop, separator = '') {
  if (binding === null) return null;
  return decodeStructure(binding(text, stop === undefined ? READ_WHOLE : stop, separator));
}

module.exports = { readStructure, decodeStructure, useStructureBinding };

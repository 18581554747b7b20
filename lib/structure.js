'use strict';
// The strict reader's tape and fault as both builds hand it over: a result record of the kind
// `tape` (src/record/tape_record.h), read through lib/record.js into a tape whose fields are
// found by name in the build's own table. The build (its readStructure and recordSchema) is
// handed in once (lib/native.js, the browser entry); standard JavaScript only.
//
//   const tape = readStructure(text);
//   tape.count, tape.kind(i) ('object' | 'array' | 'string' | 'scalar'), tape.begin(i),
//   tape.end(i), tape.next(i), tape.line(i), tape.col(i), tape.escaped(i)
//   tape.fault: null, or { reason, offset, line, col, expected, found, inString, open }
//   tape.summary: { arrays, repeatedName, separatedName } (how many arrays; whether an object
//   gives a decoded member name twice; whether a member name holds the separator asked about)
// Offsets are UTF-16 units; `next` is the index past a token and all it holds; in an object the
// tokens alternate member name, member value.

const { recordReaderOf } = require('./record');

const READ_WHOLE = 0xffffffff;

let binding = null;

/** Hands in the build whose readStructure and recordSchema serve (the native module, or the WebAssembly build's scans). */
function useStructureBinding(build) {
  binding = build;
}

// What a build's records are read by: its reader, the kind, the lists the numbers index.
const layouts = new WeakMap();
function layoutOf(build) {
  let layout = layouts.get(build);
  if (layout === undefined) {
    const reader = recordReaderOf(build);
    const kind = reader.layout('tape');
    const kinds = reader.lists.tokenKinds;
    layout = {
      reader,
      kind,
      fields: kind.sections.tokens.fields,
      lists: reader.lists,
      kindCode: Object.fromEntries(kinds.map((name, code) => [name, code])),
    };
    layouts.set(build, layout);
  }
  return layout;
}

/** The tape of `parts`, a record of the reader that `build` (the one handed in, by default) handed over. */
function decodeStructure(parts, build = binding) {
  const { reader, kind: tapeKind, fields, lists, kindCode } = layoutOf(build);
  const { words, scalars: s, sections } = reader.read(parts, tapeKind);
  const { offset: tokensAt, stride, count } = sections.tokens;
  const { kind, flags, begin, end, next, line, col } = fields;
  const kinds = lists.tokenKinds;
  const at = (i, field) => words[tokensAt + i * stride + field];
  const fault =
    s.fault === 0
      ? null
      : {
          reason: lists.reasons[s.reason],
          offset: s.offset,
          line: s.line,
          col: s.col,
          expected: lists.expected[s.expected],
          found: lists.found[s.found],
          inString: s.inString === 1,
          open: lists.openContainers[s.open],
        };
  const summary = { arrays: s.arrays, repeatedName: s.repeatedName === 1, separatedName: s.separatedName === 1 };
  return {
    count,
    fault,
    summary,
    // The raw fields, for loops that read many tokens: words[base(i) + field].
    words,
    stride,
    tokensAt,
    fields,
    kindCode,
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
  return decodeStructure(binding.readStructure(text, stop === undefined ? READ_WHOLE : stop, separator));
}

module.exports = { readStructure, decodeStructure, useStructureBinding };

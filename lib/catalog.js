'use strict';
// scanCatalog: the messages of a structured catalogue (flat, nested, a WebExtension
// messages.json, a Flutter ARB file) as plain objects with their key paths; the messages of a
// file's bytes for lib/node/files.js, which reads them (no node:* module here).
//
// The native scan hands over one Uint32Array for all messages (token ranges, positions and the
// path segments that each message adds to the previous one's) and the decoded text of the few
// names and values that hold escapes, as one string with where each ends before the stream. Names and values are sliced here out of the caller's own
// string; keys are built from a stack of key prefixes, one per depth, so that a message deep in
// a catalogue costs one concatenation, not one per segment.

const { invalidArgType, show } = require('./invalid_arg');
const { toWellFormed } = require('./scan');
const { describedProblem, describeRemaining } = require('./diagnostics/problems');
// The placeholder readers load with the first scan that asks for them: most runs never do, and
// loading them takes some 5 ms of every process's start.
let placeholderReaders;
const readers = () => (placeholderReaders ??= require('./placeholders'));
let holders;
const holderReader = () => (holders ??= require('./holders'));

const HEADER = 11; // shared, added, keyStart, keyEnd, valueStart, valueEnd, line, col, flags, descStart, descEnd
const VALUE_DECODED = 1;
const HAS_DESCRIPTION = 2;
const DESCRIPTION_DECODED = 4;
const SEGMENT_NAME = 0;
const SEGMENT_DECODED = 1;

const { LAYOUT_NAMES: LAYOUTS } = require('./layouts');

// `value` is a string: util.inspect's text for it.
function invalidArgValue(what, allowed, value) {
  const error = new TypeError(
    `${what} must be one of: ${allowed.map((name) => `'${name}'`).join(', ')}. Received ${show().showPrimitive(value)}`,
  );
  error.code = 'ERR_INVALID_ARG_VALUE';
  return error;
}

function readOptions(options) {
  if (options === undefined) return { layout: 0, separator: '.', ranges: false, placeholders: undefined };
  if (typeof options !== 'object' || options === null || Array.isArray(options)) {
    throw invalidArgType('The "options" argument', 'of type object', options);
  }
  const { layout = 'auto', separator = '.', ranges = false, placeholders } = options;
  if (typeof layout !== 'string') throw invalidArgType('The "options.layout" property', 'of type string', layout);
  const code = LAYOUTS.indexOf(layout);
  if (code < 0) throw invalidArgValue("The property 'options.layout'", LAYOUTS, layout);
  if (typeof separator !== 'string') {
    throw invalidArgType('The "options.separator" property', 'of type string', separator);
  }
  if (typeof ranges !== 'boolean') throw invalidArgType('The "options.ranges" property', 'of type boolean', ranges);
  if (placeholders !== undefined) {
    if (typeof placeholders !== 'string') {
      throw invalidArgType('The "options.placeholders" property', 'of type string', placeholders);
    }
    const { SYNTAXES } = readers();
    if (!SYNTAXES.includes(placeholders)) throw invalidArgValue("The property 'options.placeholders'", SYNTAXES, placeholders);
  }
  return { layout: code, separator, ranges, placeholders };
}

// A path segment of the stream at s: a name sliced from the text, a decoded name (the next of
// `decoded`, which the caller then passes), or an array index.
function segmentAt(stream, s, source, decoded, next) {
  const kind = stream[s];
  if (kind === SEGMENT_NAME) return source.slice(stream[s + 1] + 1, stream[s + 2] - 1);
  return kind === SEGMENT_DECODED ? decoded[next] : stream[s + 1];
}

function makeCatalogScanners(native) {
  const reasons = native.catalogProblemReasons;
  const layouts = native.catalogLayouts;

  // The array of messages, with the scan's layout, locale, completeness and problems.
  function messages(text, [numbers, count, run, replaced, problems, layout, locale], { separator, ranges, placeholders }) {
    const source = replaced ? toWellFormed(text) : text;
    const decoded = run === undefined ? undefined : decodedTexts(numbers, run);
    const stream = numbers.subarray(1 + numbers[0]);
    const out = new Array(count);
    // keys[d] is the key of the current path's first d + 1 segments, path[d] its segment d;
    // both are overwritten in place (cutting an array's length is a slow path).
    const keys = [];
    const path = [];
    let next = 0;
    for (let k = 0, i = 0; k < count; k++) {
      const shared = stream[i];
      const depth = shared + stream[i + 1];
      const flags = stream[i + 8];
      let s = i + HEADER;
      let key;
      let messagePath;
      if (depth === 1) {
        // A top-level member (every message of flat, messages and arb), always a name: no
        // prefix to keep.
        key = stream[s] === SEGMENT_NAME ? source.slice(stream[s + 1] + 1, stream[s + 2] - 1) : decoded[next++];
        messagePath = [key];
        s += 3;
      } else {
        for (let d = shared; d < depth; d++, s += 3) {
          const segment = segmentAt(stream, s, source, decoded, next);
          if (stream[s] === SEGMENT_DECODED) next++;
          keys[d] = d === 0 ? `${segment}` : keys[d - 1] + separator + segment;
          path[d] = segment;
        }
        key = keys[depth - 1];
        messagePath = pathCopy(path, depth);
      }
      const valueStart = stream[i + 4];
      const valueEnd = stream[i + 5];
      const value = (flags & VALUE_DECODED) === 0 ? source.slice(valueStart + 1, valueEnd - 1) : decoded[next++];
      const line = stream[i + 6];
      const col = stream[i + 7];
      // Each object is made whole by one literal: adding fields one by one changes its shape as
      // many times.
      let entry;
      if ((flags & HAS_DESCRIPTION) !== 0) {
        const description =
          (flags & DESCRIPTION_DECODED) === 0 ? source.slice(stream[i + 9] + 1, stream[i + 10] - 1) : decoded[next++];
        entry = ranges
          ? { key, path: messagePath, value, line, col, description, keyStart: stream[i + 2], keyEnd: stream[i + 3], valueStart, valueEnd }
          : { key, path: messagePath, value, line, col, description };
      } else {
        entry = ranges
          ? { key, path: messagePath, value, line, col, keyStart: stream[i + 2], keyEnd: stream[i + 3], valueStart, valueEnd }
          : { key, path: messagePath, value, line, col };
      }
      out[k] = entry;
      i = s;
    }
    out.layout = layouts[layout];
    out.locale = locale;
    out.complete = problems.length === 0;
    out.problems = problems.map(([reason, offset, line, col, key]) => {
      const problem = { reason: reasons[reason], line, col };
      if (key !== undefined) problem.key = key;
      if (ranges) problem.offset = offset;
      return problem;
    });
    // Worded once all are there: a repeated key's words look at the other problems' keys.
    for (let i = 0; i < problems.length; i++) describedProblem(out.problems[i], problems[i][1], source, out);
    if (placeholders !== undefined) readers().addPlaceholders(out, source, ...valueTokens(stream, count), placeholders, ranges);
    describeRemaining(out.problems, source, out);
    // Where the object that holds (or would hold) a key opens: read from the text on first use,
    // as only a comparison with missing keys asks.
    let holderOf;
    Object.defineProperty(out, 'holderOf', { value: (path) => (holderOf ??= holderReader().makeHolderOf(source))(path) });
    return out;
  }

  function scanCatalog(text, options) {
    if (typeof text !== 'string') throw invalidArgType('The "text" argument', 'of type string', text);
    const chosen = readOptions(options);
    return messages(text, native.scanCatalogText(text, chosen.layout, chosen.separator), chosen);
  }

  // The messages of well-formed UTF-8 bytes; `chosen` as readOptions reads the options.
  function scanCatalogUtf8(bytes, chosen) {
    const scanned = native.scanCatalogUtf8(bytes, chosen.layout, chosen.separator);
    return messages(scanned[7], scanned, chosen);
  }

  return { scanCatalog, scanCatalogUtf8 };
}

// The first `depth` segments of `path` as an array of its own: literals for the usual depths,
// which cost a fraction of a slice.
function pathCopy(path, depth) {
  switch (depth) {
    case 2:
      return [path[0], path[1]];
    case 3:
      return [path[0], path[1], path[2]];
    case 4:
      return [path[0], path[1], path[2], path[3]];
    case 5:
      return [path[0], path[1], path[2], path[3], path[4]];
    default:
      return path.slice(0, depth);
  }
}

// The decoded texts, sliced out of their run at the ends that start the numbers.
function decodedTexts(numbers, run) {
  const texts = new Array(numbers[0]);
  for (let i = 0, start = 0; i < texts.length; i++) {
    texts[i] = run.slice(start, (start = numbers[1 + i]));
  }
  return texts;
}

// Every message's value token and the end of its key's, [valueStarts, valueEnds, keyEnds], read
// again from the stream.
function valueTokens(stream, count) {
  const starts = new Uint32Array(count);
  const ends = new Uint32Array(count);
  const keyEnds = new Uint32Array(count);
  for (let k = 0, i = 0; k < count; k++, i += HEADER + 3 * stream[i + 1]) {
    starts[k] = stream[i + 4];
    ends[k] = stream[i + 5];
    keyEnds[k] = stream[i + 3];
  }
  return [starts, ends, keyEnds];
}

module.exports = { LAYOUTS, makeCatalogScanners, readOptions };

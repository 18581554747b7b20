'use strict';
// scanCatalog: the messages of a structured catalogue (flat, nested, a WebExtension
// messages.json, a Flutter ARB file) as plain objects with their key paths; the messages of a
// file's bytes for lib/node/files.js, which reads them (no node:* module here).
//
// The scan hands over one result record (lib/record.js): a row per message (token ranges,
// positions, the count of path segments it shares with the previous one and adds), a row per
// added segment, the problems, and the decoded text of the few names and values that hold
// escapes as one run. Names and values are sliced here out of the caller's own string; the keys of
// messages deeper than the top level come made, as slices of one string (within a bound of the
// text's size; past it they are joined here).

const { invalidArgType, show } = require('./invalid_arg');
const { toWellFormed } = require('./scan');
const { recordReaderOf, runCursor, runTexts } = require('./record');
const { describedProblem, describeRemaining } = require('./diagnostics/problems');
// The placeholder readers load with the first scan that asks for them: most runs never do, and
// loading them takes some 5 ms of every process's start.
let placeholderReaders;
const readers = () => (placeholderReaders ??= require('./placeholders'));
let holders;
const holderReader = () => (holders ??= require('./holders'));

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

function makeCatalogScanners(native) {
  const reader = recordReaderOf(native);
  const layout = reader.layout('catalog');
  const { reasons, layouts, segmentKinds, messageFlags } = reader.lists;
  // Every index a local constant: the hot loop reads no property for them.
  const M = layout.sections.messages.fields;
  const MS = layout.sections.messages.stride;
  const SHARED = M.shared;
  const ADDED = M.added;
  const KEY_START = M.keyStart;
  const KEY_END = M.keyEnd;
  const VALUE_START = M.valueStart;
  const VALUE_END = M.valueEnd;
  const LINE = M.line;
  const COL = M.col;
  const FLAGS = M.flags;
  const DESCRIPTION_START = M.descriptionStart;
  const DESCRIPTION_END = M.descriptionEnd;
  const { kind: KIND, start: START, end: END } = layout.sections.segments.fields;
  const GS = layout.sections.segments.stride;
  const P = layout.sections.problems.fields;
  const PS = layout.sections.problems.stride;
  const NAME = segmentKinds.indexOf('name');
  const DECODED_NAME = segmentKinds.indexOf('decodedName');
  const VALUE_DECODED = 1 << messageFlags.indexOf('valueDecoded');
  const HAS_DESCRIPTION = 1 << messageFlags.indexOf('description');
  const DESCRIPTION_DECODED = 1 << messageFlags.indexOf('descriptionDecoded');
  const KEY_MADE = 1 << messageFlags.indexOf('keyMade');
  // A scan of bytes hands over the text its offsets index after the record's runs.
  const textPart = 1 + layout.runNames.length;

  // The array of messages, with the scan's layout, locale, completeness and problems.
  function messages(text, parts, { separator, ranges, placeholders }) {
    const record = reader.read(parts, layout);
    const { words: w, scalars, sections } = record;
    const source = scalars.replaced !== 0 ? toWellFormed(text) : text;
    const decoded = runTexts(record, 'decoded');
    const count = sections.messages.count;
    const out = new Array(count);
    // The key of a message of more than one segment is the next of messageKeys, made natively:
    // a slice of one flat string, which a first read pays no more for than a second; a key past
    // the native bound is its segments joined here, sharing their strings. path[d] is
    // the current path's segment d, overwritten in place (cutting an array's length is a slow
    // path).
    const nextKey = runCursor(record, 'messageKeys');
    const path = [];
    let next = 0;
    let s = sections.segments.offset;
    for (let k = 0, i = sections.messages.offset; k < count; k++, i += MS) {
      const shared = w[i + SHARED];
      const depth = shared + w[i + ADDED];
      const flags = w[i + FLAGS];
      let key;
      let messagePath;
      if (depth === 1) {
        // A top-level member (every message of flat, messages and arb), always a name: its key.
        key = w[s + KIND] === NAME ? source.slice(w[s + START] + 1, w[s + END] - 1) : decoded[next++];
        messagePath = [key];
        s += GS;
      } else {
        for (let d = shared; d < depth; d++, s += GS) {
          const kind = w[s + KIND];
          if (kind === NAME) path[d] = source.slice(w[s + START] + 1, w[s + END] - 1);
          else if (kind === DECODED_NAME) path[d] = decoded[next++];
          else path[d] = w[s + START];
        }
        key = (flags & KEY_MADE) !== 0 ? nextKey() : joined(path, depth, separator);
        messagePath = pathCopy(path, depth);
      }
      const valueStart = w[i + VALUE_START];
      const valueEnd = w[i + VALUE_END];
      const value = (flags & VALUE_DECODED) === 0 ? source.slice(valueStart + 1, valueEnd - 1) : decoded[next++];
      const line = w[i + LINE];
      const col = w[i + COL];
      // Each object is made whole by one literal: adding fields one by one changes its shape as
      // many times.
      let entry;
      if ((flags & HAS_DESCRIPTION) !== 0) {
        const description =
          (flags & DESCRIPTION_DECODED) === 0 ? source.slice(w[i + DESCRIPTION_START] + 1, w[i + DESCRIPTION_END] - 1) : decoded[next++];
        entry = ranges
          ? { key, path: messagePath, value, line, col, description, keyStart: w[i + KEY_START], keyEnd: w[i + KEY_END], valueStart, valueEnd }
          : { key, path: messagePath, value, line, col, description };
      } else {
        entry = ranges
          ? { key, path: messagePath, value, line, col, keyStart: w[i + KEY_START], keyEnd: w[i + KEY_END], valueStart, valueEnd }
          : { key, path: messagePath, value, line, col };
      }
      out[k] = entry;
    }
    out.layout = layouts[scalars.layout];
    out.locale = scalars.hasLocale !== 0 ? runTexts(record, 'locale')[0] : undefined;
    const problemKeys = runTexts(record, 'keys');
    const found = [];
    for (let k = 0, i = sections.problems.offset, nextKey = 0; k < sections.problems.count; k++, i += PS) {
      found.push([w[i + P.reason], w[i + P.offset], w[i + P.line], w[i + P.col], w[i + P.hasKey] !== 0 ? problemKeys[nextKey++] : undefined]);
    }
    out.complete = found.length === 0;
    out.problems = found.map(([reason, offset, line, col, key]) => {
      const problem = { reason: reasons[reason], line, col };
      if (key !== undefined) problem.key = key;
      if (ranges) problem.offset = offset;
      return problem;
    });
    // Worded once all are there: a repeated key's words look at the other problems' keys.
    for (let i = 0; i < found.length; i++) describedProblem(out.problems[i], found[i][1], source, out);
    if (placeholders !== undefined) readers().addPlaceholders(out, source, ...valueTokens(w, sections.messages, M), placeholders, ranges);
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
    return messages(scanned[textPart], scanned, chosen);
  }

  return { scanCatalog, scanCatalogUtf8 };
}

// The first `depth` segments of `path` joined by `separator`.
function joined(path, depth, separator) {
  let key = `${path[0]}`;
  for (let d = 1; d < depth; d++) key += separator + path[d];
  return key;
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

// Every message's value token and the end of its key's, [valueStarts, valueEnds, keyEnds], read
// again from the messages' rows.
function valueTokens(w, { offset, stride, count }, M) {
  const starts = new Uint32Array(count);
  const ends = new Uint32Array(count);
  const keyEnds = new Uint32Array(count);
  for (let k = 0, i = offset; k < count; k++, i += stride) {
    starts[k] = w[i + M.valueStart];
    ends[k] = w[i + M.valueEnd];
    keyEnds[k] = w[i + M.keyEnd];
  }
  return [starts, ends, keyEnds];
}

module.exports = { LAYOUTS, makeCatalogScanners, readOptions };

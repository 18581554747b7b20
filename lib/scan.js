'use strict';
// scanJson: the entries of a catalogue as plain objects; the entries of a file's bytes for
// lib/node/files.js, which reads them (this module imports no node:* module, so the browser
// entry is built from it as it stands).
//
// The scan hands over one result record per call (lib/record.js): the token ranges and positions
// of the entries, what else it found, and the decoded text of the few values that hold escapes
// as one string (each value's end among the numbers); keys and values are sliced here out of the
// caller's own string, so nothing is converted to UTF-8 and back, no string is made natively for
// a field that is a slice of the text, and no native object outlives the call.

const { invalidArgType } = require('./invalid_arg');
const { describedProblem } = require('./diagnostics/problems');
const { recordReaderOf, runCursor } = require('./record');

// The native scan reads a lone surrogate as U+FFFD, as parseJson does; slices of the text must
// then read the same. The replacement keeps every offset, one unit for one.
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const toWellFormed =
  typeof String.prototype.toWellFormed === 'function'
    ? (text) => text.toWellFormed()
    : (text) => text.replace(LONE_SURROGATE, '\uFFFD');

function wantsRanges(options) {
  if (options === undefined) return false;
  if (typeof options !== 'object' || options === null || Array.isArray(options)) {
    throw invalidArgType('The "options" argument', 'of type object', options);
  }
  const { ranges } = options;
  if (ranges !== undefined && typeof ranges !== 'boolean') {
    throw invalidArgType('The "options.ranges" property', 'of type boolean', ranges);
  }
  return ranges === true;
}

// Reads the span scan's records (lib/record.js): every field by the name the build's table
// gives it.
function makeEntries(reader) {
  const layout = reader.layout('spans');
  const { stride, fields } = layout.sections.entries;
  const { keyStart: KS, keyEnd: KE, valueStart: VS, valueEnd: VE, line: L, col: C, escaped: X } = fields;
  const reasons = reader.lists.flatReasons;
  // The array is made at its final length and filled in order: measured about three times faster
  // than growing it with push, and it ends with no holes. Like a RegExp match array with its
  // `index`, it carries what the scan found beside the entries: `complete`, and the first
  // `problem` (where the text departs from one flat JSON object of string keys to string values).
  return function entries(text, parts, ranges) {
    const record = reader.read(parts, layout);
    const { words: spans, scalars, sections } = record;
    const source = scalars.replaced === 0 ? text : toWellFormed(text);
    const { offset, count } = sections.entries;
    const out = new Array(count);
    // The decoded values, in order.
    const decoded = runCursor(record, 'decoded');
    if (ranges) {
      for (let k = 0, i = offset; k < count; k++, i += stride) {
        const keyStart = spans[i + KS];
        const keyEnd = spans[i + KE];
        const valueStart = spans[i + VS];
        const valueEnd = spans[i + VE];
        out[k] = {
          key: source.slice(keyStart + 1, keyEnd - 1),
          value: spans[i + X] === 0 ? source.slice(valueStart + 1, valueEnd - 1) : decoded(),
          line: spans[i + L],
          col: spans[i + C],
          keyStart,
          keyEnd,
          valueStart,
          valueEnd,
        };
      }
    } else {
      for (let k = 0, i = offset; k < count; k++, i += stride) {
        out[k] = {
          key: source.slice(spans[i + KS] + 1, spans[i + KE] - 1),
          value:
            spans[i + X] === 0 ? source.slice(spans[i + VS] + 1, spans[i + VE] - 1) : decoded(),
          line: spans[i + L],
          col: spans[i + C],
        };
      }
    }
    const complete = scalars.problem === 0;
    out.complete = complete;
    out.problem = complete ? undefined : describedProblem(problemOf(scalars, reasons, ranges), scalars.offset, source, out);
    return out;
  };
}

function problemOf({ line, col, reason, offset }, reasons, ranges) {
  return ranges ? { line, col, reason: reasons[reason], offset } : { line, col, reason: reasons[reason] };
}

function makeScanners(native) {
  const reader = recordReaderOf(native);
  const entries = makeEntries(reader);
  // A scan of bytes hands over the text its offsets index after the record's runs.
  const textPart = 1 + reader.layout('spans').runNames.length;
  function scanJson(text, options) {
    if (typeof text !== 'string') throw invalidArgType('The "text" argument', 'of type string', text);
    const ranges = wantsRanges(options);
    return entries(text, native.scanTextSpans(text), ranges);
  }

  // The entries of well-formed UTF-8 bytes; `ranges` as wantsRanges reads it. The scan makes the
  // text too: the host's own UTF-8 decoding is several times slower.
  function scanUtf8(bytes, ranges) {
    const scanned = native.scanUtf8Spans(bytes);
    return entries(scanned[textPart], scanned, ranges);
  }

  return { scanJson, scanUtf8 };
}

module.exports = { makeScanners, toWellFormed, wantsRanges };

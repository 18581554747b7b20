'use strict';
// scanJson and scanJsonFile: the entries of a catalogue as plain objects.
//
// The native scan hands over one Uint32Array of token ranges and positions per call, with what
// else it found at its end, and the decoded text of the few values that hold escapes as one
// string (each value's end among the numbers); keys and values are sliced here out of the
// caller's own string, so nothing is converted to UTF-8 and back, no string is made natively for
// a field that is a slice of the text, and no native object outlives the call.

const { isUint8Array } = require('node:util').types;
const { invalidArgType } = require('./invalid_arg');
const { readFileBounded } = require('./read_file');
const { describedProblem } = require('./diagnostics/problems');

const { constants: { MAX_STRING_LENGTH }, isUtf8: nodeIsUtf8 } = require('node:buffer');

const isUtf8 = nodeIsUtf8 ?? utf8CheckByDecoding;

function utf8CheckByDecoding(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
}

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

// What Buffer#toString throws for a text longer than a string can be.
function stringTooLong() {
  const error = new Error(`Cannot create a string longer than 0x${MAX_STRING_LENGTH.toString(16)} characters`);
  error.code = 'ERR_STRING_TOO_LONG';
  return error;
}

function invalidUtf8(path) {
  const error = new TypeError('The encoded data was not valid for encoding utf-8');
  error.code = 'ERR_ENCODING_INVALID_ENCODED_DATA';
  error.path = path;
  return error;
}

// UTF-16 units of valid UTF-8: one for each byte that starts a character, two for a 4-byte one.
function utf16Units(bytes) {
  let units = 0;
  for (let i = 0; i < bytes.length; i++) {
    const byte = bytes[i];
    if ((byte & 0xc0) !== 0x80) units += byte >= 0xf0 ? 2 : 1;
  }
  return units;
}

// The numbers that end the scan's Uint32Array, in span_functions.h's span_trailer_fields order.
const TRAILER = 8;
const T_ENTRIES = 0;
const T_REPLACED = 2;
const T_PROBLEM = 3;
const T_OFFSET = 4;
const T_LINE = 5;
const T_COL = 6;
const T_REASON = 7;

// Reads the native scan's results by the layout the module gives (spanLayout: the numbers per
// entry and where each field stands among them; problemReasons).
function makeEntries({ stride, keyStart: KS, keyEnd: KE, valueStart: VS, valueEnd: VE, line: L, col: C, escaped: X }, reasons) {
  if (![stride, KS, KE, VS, VE, L, C, X].every((n) => Number.isInteger(n) && n >= 0)) {
    throw new Error('msgscan: the native module gives no span layout');
  }
  // The array is made at its final length and filled in order: measured about three times faster
  // than growing it with push, and it ends with no holes. Like a RegExp match array with its
  // `index`, it carries what the scan found beside the entries: `complete`, and the first
  // `problem` (where the text departs from one flat JSON object of string keys to string values).
  return function entries(text, [spans, decoded], ranges) {
    const t = spans.length - TRAILER;
    const source = spans[t + T_REPLACED] === 0 ? text : toWellFormed(text);
    const count = spans[t + T_ENTRIES];
    const out = new Array(count);
    // The next decoded value is decoded.slice(start, spans[end]): the ends follow the entries.
    let end = count * stride;
    let start = 0;
    if (ranges) {
      for (let k = 0, i = 0; k < count; k++, i += stride) {
        const keyStart = spans[i + KS];
        const keyEnd = spans[i + KE];
        const valueStart = spans[i + VS];
        const valueEnd = spans[i + VE];
        out[k] = {
          key: source.slice(keyStart + 1, keyEnd - 1),
          value: spans[i + X] === 0 ? source.slice(valueStart + 1, valueEnd - 1) : decoded.slice(start, (start = spans[end++])),
          line: spans[i + L],
          col: spans[i + C],
          keyStart,
          keyEnd,
          valueStart,
          valueEnd,
        };
      }
    } else {
      for (let k = 0, i = 0; k < count; k++, i += stride) {
        out[k] = {
          key: source.slice(spans[i + KS] + 1, spans[i + KE] - 1),
          value:
            spans[i + X] === 0 ? source.slice(spans[i + VS] + 1, spans[i + VE] - 1) : decoded.slice(start, (start = spans[end++])),
          line: spans[i + L],
          col: spans[i + C],
        };
      }
    }
    const complete = spans[t + T_PROBLEM] === 0;
    out.complete = complete;
    out.problem = complete ? undefined : describedProblem(problemOf(spans, t, reasons, ranges), spans[t + T_OFFSET], source, out);
    return out;
  };
}

function problemOf(spans, t, reasons, ranges) {
  const line = spans[t + T_LINE];
  const col = spans[t + T_COL];
  const reason = reasons[spans[t + T_REASON]];
  return ranges ? { line, col, reason, offset: spans[t + T_OFFSET] } : { line, col, reason };
}

// instanceof asks a Proxy for its prototype, which a revoked one throws for.
function isUrl(value) {
  try {
    return value instanceof URL;
  } catch {
    return false;
  }
}

// Only paths are taken: fs reads a number as a file descriptor, and some other values
// (a BigInt, a Symbol, an object without a prototype) fail inside fs without a code.
function checkPath(path) {
  if (typeof path !== 'string' && !isUint8Array(path) && !isUrl(path)) {
    throw invalidArgType('The "path" argument', 'of type string or an instance of Buffer or URL', path);
  }
}

// A catalogue file's bytes, read within bounds, checked to be UTF-8 and to fit in a string; the
// errors as fs throws them. scanJsonFile and scanCatalogFile read through here.
function readCatalogBytes(path) {
  checkPath(path);
  const bytes = readFileBounded(path);
  if (!isUtf8(bytes)) throw invalidUtf8(path);
  // A text of more units than a string can hold cannot be made (UTF-8 has at least one byte a
  // unit, so a shorter file always fits).
  if (bytes.length > MAX_STRING_LENGTH && utf16Units(bytes) > MAX_STRING_LENGTH) {
    throw stringTooLong();
  }
  return bytes;
}

function makeScanners(native) {
  const entries = makeEntries(native.spanLayout ?? {}, native.problemReasons);
  function scanJson(text, options) {
    if (typeof text !== 'string') throw invalidArgType('The "text" argument', 'of type string', text);
    const ranges = wantsRanges(options);
    return entries(text, native.scanTextSpans(text), ranges);
  }

  function scanJsonFile(path, options) {
    checkPath(path);
    const ranges = wantsRanges(options);
    const bytes = readCatalogBytes(path);
    // The scan makes the text too: the host's own UTF-8 decoding is several times slower.
    const scanned = native.scanUtf8Spans(bytes);
    return entries(scanned[2], scanned, ranges);
  }

  return { scanJson, scanJsonFile };
}

module.exports = { makeScanners, readCatalogBytes, toWellFormed };

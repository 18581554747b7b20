'use strict';
// The WebAssembly build's scans with the native module's contract: scanTextSpans(text),
// scanUtf8Spans(bytes), spanLayout and problemReasons for lib/scan.js; scanCatalogText,
// scanCatalogUtf8, catalogProblemReasons and catalogLayouts for lib/catalog.js (the UTF-8 scans
// take one more argument, the caller's decoding of the bytes into the text their offsets index),
// so that both builds are read alike. Standard JavaScript only, for
// Node.js and browsers: the module imports nothing, and is instantiated synchronously so that
// loading the package stays synchronous.
//
// Each scan copies the text into the module's memory, runs, and copies its result out before it
// returns: every scan export leaves the same record (src/wasm/scan_output.h), whose parts
// readOutput reads, and each scan turns the parts into the native module's result. An internal
// fault of the module (its memory cannot grow) traps; the instance is then dropped, with
// whatever it held, and the next call makes a new one.

// The ScanOutput record: status, 8 numbers, 2 arrays (address, count), 2 text runs (bytes, size,
// ends, count).
const NUMBERS = 1;
const ARRAYS = NUMBERS + 8;
const TEXTS = ARRAYS + 2 * 2;
const RECORD_SIZE = TEXTS + 2 * 4;
// The catalogue scans' numbers (CatalogNumber).
const CATALOG_MESSAGES = 0;
const CATALOG_REPLACED = 1;
const CATALOG_LAYOUT = 2;
const CATALOG_HAS_LOCALE = 3;
const CATALOG_ASCII = 4;
const CATALOG_PROBLEM_STRIDE = 5;
const STATUS_TOO_LONG = 1;
const STATUS_BAD_LAYOUT = 2;

// What the native module says where memory runs out (src/napi/failure.h), as documented.
const NO_MEMORY = 'Failed to allocate memory';

const { makeRecordReader } = require('./record');

// A byte order mark at the start of a decoded value is part of it.
const utf8Decoder = new TextDecoder('utf-8', { ignoreBOM: true });

// A string of one unit per element of `units` (bytes or UTF-16 units), as they are: lone
// surrogates too, which a TextDecoder would replace.
function stringOfUnits(units) {
  let out = '';
  for (let i = 0; i < units.length; i += 8192) out += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
  return out;
}

// A record's run as its string; undefined when empty.
function runString(memory, { encoding, address, size }) {
  if (size === 0) return undefined;
  if (encoding === 'utf8') return utf8Decoder.decode(new Uint8Array(memory.buffer, address, size));
  if (encoding === 'latin1') return stringOfUnits(new Uint8Array(memory.buffer, address, size));
  return stringOfUnits(new Uint16Array(memory.buffer, address, size / 2));
}

function moduleError(message, code, cause) {
  const error = new Error(message, cause === undefined ? undefined : { cause });
  error.code = code;
  return error;
}

// Copies a string's UTF-16 units as they are, lone surrogates too.
function writeUnitsByLoop(memory, address, text) {
  const units = new Uint16Array(memory.buffer, address, text.length);
  for (let i = 0; i < text.length; i++) units[i] = text.charCodeAt(i);
}

// `bytes`: the module's bytes; `writeUnits(memory, address, text)` copies the text's units (Node
// has a faster one than the loop).
function makeWasmScan(bytes, { writeUnits = writeUnitsByLoop } = {}) {
  const compiled = new WebAssembly.Module(bytes);
  let exports = null; // the current instance's

  function current() {
    if (exports === null) {
      exports = new WebAssembly.Instance(compiled, {}).exports;
      exports._initialize();
    }
    return exports;
  }

  function cString(address) {
    const memory = new Uint8Array(current().memory.buffer);
    let end = address;
    while (memory[end] !== 0) end++;
    return utf8Decoder.decode(memory.subarray(address, end));
  }

  const recordSchema = cString(current().msgscan_record_schema());
  const reader = makeRecordReader(recordSchema);
  const catalogProblemReasons = cString(current().msgscan_catalog_problem_reasons()).split(',');
  const catalogLayouts = cString(current().msgscan_catalog_layouts()).split(',');
  const utf8Encoder = new TextEncoder();

  function allocate(size) {
    const address = current().msgscan_allocate(size);
    if (address === 0) {
      throw moduleError(NO_MEMORY, 'ERR_MEMORY_ALLOCATION_FAILED');
    }
    return address;
  }

  // `build(parts)` over the parts of one scan export's record, { numbers, arrays: [Uint32Array,
  // Uint32Array], runs: [a run or undefined, ...] }, whose arrays view the module's memory until
  // it is released on return: `build` copies what it keeps, once.
  function readOutput(address, build) {
    const { memory, msgscan_release_output: release } = current();
    try {
      const record = new Uint32Array(memory.buffer, address, RECORD_SIZE).slice();
      if (record[0] === STATUS_TOO_LONG) {
        throw moduleError('Text too long: offsets and columns are 32-bit numbers', 'GenericFailure');
      }
      if (record[0] === STATUS_BAD_LAYOUT) throw moduleError('Unknown layout', 'InvalidArg');
      const arrays = [0, 1].map((i) => {
        const at = ARRAYS + 2 * i;
        return new Uint32Array(memory.buffer, record[at], record[at + 1]);
      });
      const runs = [0, 1].map((i) => readRun(memory, record.subarray(TEXTS + 4 * i, TEXTS + 4 * i + 4)));
      return build({ numbers: record.subarray(NUMBERS, ARRAYS), arrays, runs });
    } finally {
      release(address);
    }
  }

  // The parts of the record block at `address` ([words, ...runs], lib/record.js), copied out of
  // the module's memory; the block is given back.
  function recordParts(address) {
    const { memory, msgscan_release_record: release } = current();
    try {
      const head = new Uint32Array(memory.buffer, address, reader.headerSize);
      const words = new Uint32Array(memory.buffer, address, reader.wordsOf(head)).slice();
      const parts = [words];
      for (const run of reader.runsIn(words)) parts.push(runString(memory, run));
      return parts;
    } finally {
      release(address);
    }
  }

  // A run of texts, decoded once: { all, ends } (where each ends in `all`, a view); undefined
  // when it holds none.
  function readRun(memory, [bytes, size, ends, count]) {
    if (count === 0) return undefined;
    return {
      all: utf8Decoder.decode(new Uint8Array(memory.buffer, bytes, size)),
      ends: new Uint32Array(memory.buffer, ends, count),
    };
  }

  // A run's texts, sliced.
  function textsOf(run) {
    if (run === undefined) return undefined;
    const { all, ends } = run;
    const texts = new Array(ends.length);
    for (let i = 0, start = 0; i < ends.length; i++) {
      texts[i] = all.slice(start, ends[i]);
      start = ends[i];
    }
    return texts;
  }

  // The native module's catalogue scan result, [numbers, count, decoded, replaced, problems,
  // layout, locale], from a catalogue scan's record: numbers are the decoded texts' count and
  // ends, then the stream (catalog_functions.h).
  function catalogResult({ numbers, arrays, runs }) {
    const [stream, found] = arrays;
    const ends = runs[0]?.ends ?? [];
    const out = new Uint32Array(1 + ends.length + stream.length);
    out[0] = ends.length;
    out.set(ends, 1);
    out.set(stream, 1 + ends.length);
    const keys = textsOf(runs[1]) ?? [];
    const problems = [];
    let nextKey = 0;
    for (let i = 0; i < found.length; i += CATALOG_PROBLEM_STRIDE) {
      const key = found[i + 4] === 1 ? keys[nextKey++] : undefined;
      problems.push([found[i], found[i + 1], found[i + 2], found[i + 3], key]);
    }
    const locale = numbers[CATALOG_HAS_LOCALE] === 1 ? keys[nextKey] : undefined;
    return [out, numbers[CATALOG_MESSAGES], runs[0]?.all, numbers[CATALOG_REPLACED] !== 0, problems, numbers[CATALOG_LAYOUT], locale];
  }

  // Runs `scan` on a fresh view of the module; a trap drops the instance.
  function guarded(scan) {
    try {
      return scan(current());
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      let reason = 'a fault';
      try {
        reason = cString(exports.msgscan_fatal_message()) || reason;
      } catch {}
      exports = null;
      if (reason === 'out of memory') throw moduleError(NO_MEMORY, 'ERR_MEMORY_ALLOCATION_FAILED', error);
      throw moduleError(`msgscan: the WebAssembly module stopped: ${reason}`, 'ERR_MSGSCAN_WASM_FAULT', error);
    }
  }

  function scanTextSpans(text) {
    return guarded((module) => {
      const address = allocate(text.length * 2);
      try {
        writeUnits(module.memory, address, text);
        return recordParts(module.msgscan_scan_utf16(address, text.length));
      } finally {
        module.msgscan_release(address);
      }
    });
  }

  // `decodeText(bytes, ascii)` makes the string that the bytes' offsets index.
  function scanUtf8Spans(bytes, decodeText) {
    return guarded((module) => {
      const address = allocate(bytes.length);
      try {
        new Uint8Array(module.memory.buffer, address, bytes.length).set(bytes);
        const parts = recordParts(module.msgscan_scan_utf8(address, bytes.length));
        parts.push(decodeText(bytes, reader.read(parts).scalars.ascii !== 0));
        return parts;
      } finally {
        module.msgscan_release(address);
      }
    });
  }

  // The separator's UTF-8 bytes in the module's memory, for `scan(address, size)`.
  function withSeparator(module, separator, scan) {
    const bytes = utf8Encoder.encode(separator);
    const address = allocate(bytes.length);
    try {
      new Uint8Array(module.memory.buffer, address, bytes.length).set(bytes);
      return scan(address, bytes.length);
    } finally {
      module.msgscan_release(address);
    }
  }

  function scanCatalogText(text, layout, separator) {
    return guarded((module) => {
      const address = allocate(text.length * 2);
      try {
        writeUnits(module.memory, address, text);
        return withSeparator(module, separator, (at, size) =>
          readOutput(module.msgscan_scan_catalog_utf16(address, text.length, layout, at, size), catalogResult),
        );
      } finally {
        module.msgscan_release(address);
      }
    });
  }

  // As scanUtf8Spans, the text made by `decodeText` as an eighth element.
  function scanCatalogUtf8(bytes, layout, separator, decodeText) {
    return guarded((module) => {
      const address = allocate(bytes.length);
      try {
        new Uint8Array(module.memory.buffer, address, bytes.length).set(bytes);
        return withSeparator(module, separator, (at, size) =>
          readOutput(module.msgscan_scan_catalog_utf8(address, bytes.length, layout, at, size), (output) => {
            const result = catalogResult(output);
            result.push(decodeText(bytes, output.numbers[CATALOG_ASCII] !== 0));
            return result;
          }),
        );
      } finally {
        module.msgscan_release(address);
      }
    });
  }

  return {
    recordSchema,
    scanTextSpans,
    scanUtf8Spans,
    scanCatalogText,
    scanCatalogUtf8,
    catalogProblemReasons,
    catalogLayouts,
  };
}

module.exports = { makeWasmScan };

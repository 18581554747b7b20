'use strict';
// The WebAssembly build's scans with the native module's functions: scanTextSpans(text),
// scanUtf8Spans(bytes, decodeText), scanCatalogText(text, layout, separator),
// scanCatalogUtf8(bytes, layout, separator, decodeText), scanUsages(text, rules),
// readStructure(text, stop, separator) and recordSchema. Each returns its record's parts as the native one does ([words, ...runs,
// text?], lib/record.js), so that both builds are read alike: this file only carries them
// across. Standard JavaScript only, for Node.js and browsers: the module imports nothing of
// theirs, and is instantiated synchronously so that loading the package stays synchronous.
//
// Each scan copies its input into the module's memory, runs, and copies its record out before
// it returns. An internal fault of the module (its memory cannot grow) traps; the instance is
// then dropped, with whatever it held, and the next call makes a new one.

const { makeRecordReader } = require('./record');

// What the native module says where memory runs out (src/napi/failure.h), as documented.
const NO_MEMORY = 'Failed to allocate memory';

// A byte order mark at the start of a decoded text is part of it.
const utf8Decoder = new TextDecoder('utf-8', { ignoreBOM: true });
const utf8Encoder = new TextEncoder();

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

// A string of one unit per element of `units` (bytes or UTF-16 units), as they are: lone
// surrogates too, which a TextDecoder would replace.
function stringOfUnits(units) {
  let out = '';
  for (let i = 0; i < units.length; i += 8192) out += String.fromCharCode.apply(null, units.subarray(i, i + 8192));
  return out;
}

// Lone surrogates never reach a run (the scans read them as U+FFFD), nor does a byte order
// mark go: a text may begin with U+FEFF.
const utf16Decoder = new TextDecoder('utf-16le', { ignoreBOM: true });

// A run's text from unit `begin` to unit `end`.
function pieceString(memory, { encoding, address }, begin, end) {
  if (encoding === 'utf16') return utf16Decoder.decode(new Uint8Array(memory.buffer, address + 2 * begin, 2 * (end - begin)));
  const bytes = new Uint8Array(memory.buffer, address + begin, end - begin);
  return encoding === 'latin1' ? stringOfUnits(bytes) : utf8Decoder.decode(bytes);
}

// A run longer than this (UTF-16 units) comes as an Array of pieces, each a whole number of its
// texts, as the native module hands one over (src/record/record_writer.h, piece_units): one
// string over 128 KiB would be V8's large object.
const PIECE_UNITS = 16384;

// A record's run as its string, or its pieces; undefined when empty. `words`: the record's.
function runValue(memory, words, run) {
  const { encoding, address, size, ends, count } = run;
  if (size === 0) return undefined;
  if (encoding === 'utf8') return utf8Decoder.decode(new Uint8Array(memory.buffer, address, size));
  const units = encoding === 'utf16' ? size / 2 : size;
  if (units <= PIECE_UNITS || count === 0) return pieceString(memory, run, 0, units);
  const pieces = [];
  let begin = 0;
  for (let i = 0; i < count; i++) {
    if (i + 1 < count && words[ends + i + 1] - begin <= PIECE_UNITS) continue;
    pieces.push(pieceString(memory, run, begin, words[ends + i]));
    begin = words[ends + i];
  }
  return pieces;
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

  function allocate(size) {
    const address = current().msgscan_allocate(size);
    if (address === 0) throw moduleError(NO_MEMORY, 'ERR_MEMORY_ALLOCATION_FAILED');
    return address;
  }

  // The parts of the record block at `address`, copied out of the module's memory; the block is
  // given back. A failed record throws its error.
  function recordParts(address) {
    const { memory, msgscan_release_record: release } = current();
    try {
      const head = new Uint32Array(memory.buffer, address, reader.headerSize);
      const words = new Uint32Array(memory.buffer, address, reader.wordsOf(head)).slice();
      const parts = [words];
      for (const run of reader.runsIn(words)) parts.push(runValue(memory, words, run));
      return parts;
    } finally {
      release(address);
    }
  }

  // Runs `scan` on the module; a trap drops the instance.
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

  // `use(address, size)` over a copy of the input in the module's memory: a string's UTF-16 units
  // (size in units), or bytes.
  function withUnits(module, text, use) {
    const address = allocate(text.length * 2);
    try {
      writeUnits(module.memory, address, text);
      return use(address, text.length);
    } finally {
      module.msgscan_release(address);
    }
  }
  function withBytes(module, input, use) {
    const address = allocate(input.length);
    try {
      new Uint8Array(module.memory.buffer, address, input.length).set(input);
      return use(address, input.length);
    } finally {
      module.msgscan_release(address);
    }
  }
  // A string's UTF-8 form; lone surrogates become U+FFFD, as the native module's conversion
  // makes them.
  function withUtf8(module, text, use) {
    const capacity = text.length * 3;
    const address = allocate(capacity || 1);
    try {
      const { written } = utf8Encoder.encodeInto(text, new Uint8Array(module.memory.buffer, address, capacity));
      return use(address, written);
    } finally {
      module.msgscan_release(address);
    }
  }

  // A scan of bytes adds the string that its offsets index, made by `decodeText(bytes, ascii)`.
  function withText(parts, input, decodeText) {
    parts.push(decodeText(input, reader.read(parts).scalars.ascii !== 0));
    return parts;
  }

  function scanTextSpans(text) {
    return guarded((module) => withUnits(module, text, (at, size) => recordParts(module.msgscan_scan_utf16(at, size))));
  }

  function scanUtf8Spans(input, decodeText) {
    return guarded((module) =>
      withText(
        withBytes(module, input, (at, size) => recordParts(module.msgscan_scan_utf8(at, size))),
        input,
        decodeText,
      ),
    );
  }

  function scanCatalogText(text, layout, separator) {
    return guarded((module) =>
      withUnits(module, text, (at, size) =>
        withUtf8(module, separator, (sepAt, sepSize) => recordParts(module.msgscan_scan_catalog_utf16(at, size, layout, sepAt, sepSize))),
      ),
    );
  }

  function scanCatalogUtf8(input, layout, separator, decodeText) {
    return guarded((module) =>
      withText(
        withBytes(module, input, (at, size) =>
          withUtf8(module, separator, (sepAt, sepSize) => recordParts(module.msgscan_scan_catalog_utf8(at, size, layout, sepAt, sepSize))),
        ),
        input,
        decodeText,
      ),
    );
  }

  function scanUsages(text, rules) {
    return guarded((module) =>
      withUtf8(module, rules, (rulesAt, rulesSize) =>
        withUtf8(module, text, (at, size) => recordParts(module.msgscan_scan_usages(at, size, rulesAt, rulesSize))),
      ),
    );
  }

  // The strict reader's tape of `text` up to `stop` (0xffffffff: all of it).
  function readStructure(text, stop, separator = '') {
    return guarded((module) =>
      withUtf8(module, separator, (sepAt, sepSize) =>
        withUtf8(module, text, (at, size) => recordParts(module.msgscan_read_structure(at, size, stop >>> 0, sepAt, sepSize))),
      ),
    );
  }

  return { recordSchema, scanTextSpans, scanUtf8Spans, scanCatalogText, scanCatalogUtf8, scanUsages, readStructure };
}

module.exports = { makeWasmScan };

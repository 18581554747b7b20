'use strict';
// The WebAssembly build (wasm/msgscan.wasm) in Node.js, with the native module's scans and their
// records (lib/wasm_scan.js), for lib/scan.js to build scanJson and scanJsonFile on, lib/catalog.js
// scanCatalog and scanCatalogFile, and lib/usage/ findKeyUsages. parseJson,
// parseJsonFile and Message are the native module's own: here each throws ERR_MSGSCAN_NO_NATIVE.

const fs = require('node:fs');
const path = require('node:path');
const { makeWasmScan } = require('./wasm_scan');

const file = path.join(__dirname, '..', 'wasm', 'msgscan.wasm');

// Node's UTF-16 write copies the units as they are, lone surrogates too, several times faster
// than a loop over charCodeAt.
function writeUnits(memory, address, text) {
  Buffer.from(memory.buffer, address, text.length * 2).write(text, 'utf16le');
}

// The bytes are well-formed UTF-8 (scanJsonFile checks), so Node's decoding gives the string
// the native scan would make.
function decodeText(bytes, ascii) {
  return Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length).toString(ascii ? 'latin1' : 'utf8');
}

// Why the native module is not in use.
const why =
  process.env.MSGSCAN_FORCE_WASM === '1'
    ? 'MSGSCAN_FORCE_WASM=1 is set'
    : `no native module loads on ${process.platform}-${process.arch}`;

function noNative(name) {
  const error = new Error(
    `msgscan: ${name} needs the native module, which is not loaded here (${why}); ` +
      'the WebAssembly build has scanJson, scanJsonFile, scanCatalog and scanCatalogFile.',
  );
  error.code = 'ERR_MSGSCAN_NO_NATIVE';
  return error;
}

// Only a clone that has built neither module lacks the file.
if (!fs.existsSync(file)) {
  throw new Error(
    `msgscan: the WebAssembly build is in use (${why}), but ${file} is not built: ` +
      'run `node scripts/build-wasm.js` (or `node scripts/build.js` for the native module).',
  );
}
const scan = makeWasmScan(fs.readFileSync(file), { writeUnits });

function parseJson() {
  throw noNative('parseJson');
}
function parseJsonFile() {
  throw noNative('parseJsonFile');
}
class Message {
  constructor() {
    throw noNative('Message');
  }
}

module.exports = {
  parseJson,
  parseJsonFile,
  Message,
  scanTextSpans: scan.scanTextSpans,
  scanUtf8Spans: (bytes) => scan.scanUtf8Spans(bytes, decodeText),
  scanCatalogText: scan.scanCatalogText,
  scanCatalogUtf8: (bytes, layout, separator) => scan.scanCatalogUtf8(bytes, layout, separator, decodeText),
  scanUsages: scan.scanUsages,
  readStructure: scan.readStructure,
  recordSchema: scan.recordSchema,
};

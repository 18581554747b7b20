'use strict';
// The Node.js layer of the scans: scanJsonFile and scanCatalogFile read a catalogue file within
// bounds (read_file.js), check that it is UTF-8 and fits in a string, and hand its bytes to the
// text scans of lib/scan.js and lib/catalog.js, which know nothing of files. makeNodeScanners
// gives the four scanners of the package's Node.js entry.

const { constants: { MAX_STRING_LENGTH }, isUtf8: nodeIsUtf8 } = require('node:buffer');
const { fileURLToPath } = require('node:url');
const { LAYOUTS, makeCatalogScanners, readOptions } = require('../catalog');
const { invalidArgType } = require('../invalid_arg');
const { makeScanners, wantsRanges } = require('../scan');
// The bounded read loads with the first file scan: a process that scans only texts never needs
// it, and each module loaded adds to every process's start.
let boundedRead;
const readFileBounded = (path) => (boundedRead ??= require('./read_file').readFileBounded)(path);

const AUTO = LAYOUTS.indexOf('auto');
const ARB = LAYOUTS.indexOf('arb');

// buffer.isUtf8 came with Node.js 18.14.
const isUtf8 = nodeIsUtf8 ?? utf8CheckByDecoding;

function utf8CheckByDecoding(bytes) {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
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

// Whether value is a Uint8Array (a Buffer too) of any realm, as util.types.isUint8Array
// answers: instanceof answers for this realm's only, while the typed arrays' own
// Symbol.toStringTag getter reads the kind from the value itself, and gives undefined for
// anything that is no typed array (a Proxy of one, an object that claims the tag).
const typedArrayKind = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get;

function isUint8Array(value) {
  return ArrayBuffer.isView(value) && typedArrayKind.call(value) === 'Uint8Array';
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
// errors as fs throws them.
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

// Whether the file fs read for `path` is named *.arb: a URL's name is its path with the
// percent-escapes decoded (fileURLToPath, as fs reads it, so it takes any URL that was read); a
// Uint8Array's, its bytes.
function isArbPath(path) {
  let name;
  if (typeof path === 'string') name = path;
  else if (isUint8Array(path)) name = Buffer.from(path.buffer, path.byteOffset, path.byteLength).toString('latin1');
  else name = fileURLToPath(path);
  return /\.arb$/i.test(name);
}

function makeNodeScanners(native) {
  const { scanJson, scanUtf8 } = makeScanners(native);
  const { scanCatalog, scanCatalogUtf8 } = makeCatalogScanners(native);

  function scanJsonFile(path, options) {
    checkPath(path);
    const ranges = wantsRanges(options);
    return scanUtf8(readCatalogBytes(path), ranges);
  }

  function scanCatalogFile(path, options) {
    const chosen = readOptions(options);
    const bytes = readCatalogBytes(path);
    // An ARB file is read as one whatever its members.
    if (chosen.layout === AUTO && isArbPath(path)) chosen.layout = ARB;
    return scanCatalogUtf8(bytes, chosen);
  }

  return { scanJson, scanJsonFile, scanCatalog, scanCatalogFile };
}

module.exports = { makeNodeScanners };

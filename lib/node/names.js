'use strict';
// File names as the system holds them. A name is a string when its bytes are UTF-8, else the
// bytes themselves (a Buffer, or a Uint8Array once it has crossed to a worker): decoding such a
// name to U+FFFD would open another file. fs takes both. Only output turns a name into text,
// with each byte that is not UTF-8 shown as \xNN.

const fs = require('node:fs');
const path = require('node:path');
const { isUtf8: nodeIsUtf8 } = require('node:buffer');

const isUtf8 = nodeIsUtf8 ?? ((bytes) => {
  try {
    new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    return true;
  } catch {
    return false;
  }
});

function bytesOf(name) {
  return typeof name === 'string' ? Buffer.from(name) : Buffer.from(name.buffer, name.byteOffset, name.byteLength);
}

/** The name for these bytes: a string when they are UTF-8, else the bytes. */
function nameFrom(bytes) {
  return isUtf8(bytes) ? Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength).toString() : bytes;
}

// Latin-1 maps every byte to one character and back, and leaves '/' and '.' as they are, so
// node:path can work on names of any bytes.
const asLatin1 = (name) => bytesOf(name).toString('latin1');
const fromLatin1 = (text) => nameFrom(Buffer.from(text, 'latin1'));

function joinName(dir, name) {
  return fromLatin1(path.join(asLatin1(dir), asLatin1(name)));
}

/** The name that bytes in a Latin-1 string (a relativeKey) stand for. */
function nameOfKey(key) {
  return fromLatin1(key);
}

/** The name of `name` relative to the directory `dir`, as bytes in a Latin-1 string (a map key). */
function relativeKey(dir, name) {
  return path.relative(asLatin1(dir), asLatin1(name));
}

/** A key that is equal for two names of the same file (as node:path resolves them). */
function resolvedName(name) {
  return path.resolve(asLatin1(process.cwd()), asLatin1(name));
}

/** Sorts names in the order of their bytes. */
function sortNames(names) {
  return names
    .map((name) => ({ name, bytes: bytesOf(name) }))
    .sort((a, b) => Buffer.compare(a.bytes, b.bytes))
    .map(({ name }) => name);
}

// A lead byte's sequence length and the range of its first continuation byte (UTF-8 as RFC 3629
// has it: no overlong forms, no surrogates, nothing above U+10FFFF).
function sequenceAt(bytes, i) {
  const b = bytes[i];
  let length;
  let low = 0x80;
  let high = 0xbf;
  if (b < 0x80) return 1;
  if (b >= 0xc2 && b <= 0xdf) length = 2;
  else if (b >= 0xe0 && b <= 0xef) {
    length = 3;
    if (b === 0xe0) low = 0xa0;
    if (b === 0xed) high = 0x9f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    length = 4;
    if (b === 0xf0) low = 0x90;
    if (b === 0xf4) high = 0x8f;
  } else return 0;
  if (i + length > bytes.length || bytes[i + 1] < low || bytes[i + 1] > high) return 0;
  for (let k = 2; k < length; k++) if ((bytes[i + k] & 0xc0) !== 0x80) return 0;
  return length;
}

/**
 * The name as text: `escape` applied to each run of UTF-8 in it, and each other byte as \xNN
 * (lower-case hex).
 */
function shownName(name, escape) {
  if (typeof name === 'string') return escape(name);
  const bytes = bytesOf(name);
  let out = '';
  let run = 0;
  for (let i = 0; i < bytes.length; ) {
    const n = sequenceAt(bytes, i);
    if (n > 0) {
      i += n;
      continue;
    }
    out += `${escape(bytes.toString('utf8', run, i))}\\x${bytes[i].toString(16).padStart(2, '0')}`;
    i += 1;
    run = i;
  }
  return out + escape(bytes.toString('utf8', run));
}

/** The name as text with nothing escaped but its bytes that are not UTF-8, for output that escapes it further. */
function nameText(name) {
  return shownName(name, (text) => text);
}

/**
 * The command-line arguments with their bytes kept: Node decodes each argument to a string,
 * turning bytes that are not UTF-8 into U+FFFD. Where that happened, the bytes are read from
 * /proc/self/cmdline (Linux), whose last entries are the arguments; when they do not match
 * what Node was given, the strings are kept.
 */
function argumentNames(args) {
  if (!args.some((arg) => arg.includes('\ufffd'))) return args;
  let raw;
  try {
    raw = fs.readFileSync('/proc/self/cmdline');
  } catch {
    return args;
  }
  const entries = [];
  for (let at = 0; at < raw.length; ) {
    const end = raw.indexOf(0, at);
    const stop = end === -1 ? raw.length : end;
    entries.push(raw.subarray(at, stop));
    at = stop + 1;
  }
  const own = entries.slice(entries.length - args.length);
  if (own.length !== args.length || own.some((bytes, i) => bytes.toString() !== args[i])) return args;
  return own.map((bytes, i) => (args[i].includes('\ufffd') ? nameFrom(Buffer.from(bytes)) : args[i]));
}

module.exports = { nameFrom, nameOfKey, joinName, relativeKey, resolvedName, sortNames, shownName, nameText, argumentNames };

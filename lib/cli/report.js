'use strict';
// What msgscan prints for one file. Runs on the main thread or on a pool
// worker alike, so it returns finished output text instead of writing it.

const { scanJsonFile } = require('../../index.js');

// Output is cut into pieces of about this many UTF-16 units, so a large
// catalogue is written as a stream of moderate writes rather than one string.
const PIECE = 64 * 1024;

// Control characters (C0, DEL, C1) and the backslash itself are escaped so
// that one entry is always one line and the text can be read back unchanged.
const NEEDS_ESCAPE = /[\x00-\x1f\x7f-\x9f\\]/;
const NEEDS_ESCAPE_ALL = /[\x00-\x1f\x7f-\x9f\\]/g;
const SHORT_ESCAPES = { '\t': '\\t', '\n': '\\n', '\r': '\\r', '\\': '\\\\' };

function escapeChar(c) {
  return SHORT_ESCAPES[c] ?? `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`;
}

function escapeText(s) {
  return NEEDS_ESCAPE.test(s) ? s.replace(NEEDS_ESCAPE_ALL, escapeChar) : s;
}

// Collects one file's output. In JSON mode every element is written with a
// leading ",\n"; the caller drops the comma of the very first element.
class Pieces {
  constructor(json) {
    this.json = json;
    this.names = new Map();
    this.done = [];
    this.current = '';
    this.count = 0;
  }

  entry(file, key, value, line, col) {
    const f = this.name(file);
    this.add(
      this.json
        ? `,\n{"file":${f},"key":${JSON.stringify(key)},"value":${JSON.stringify(value)},"line":${line},"col":${col}}`
        : `${f}:${line}:${col}\t${escapeText(key)}\t${escapeText(value)}\n`,
    );
  }

  missing(file, key, value, line, col, missingIn) {
    const f = this.name(file);
    this.add(
      this.json
        ? `,\n{"file":${f},"key":${JSON.stringify(key)},"value":${JSON.stringify(value)},"line":${line},"col":${col},"missingIn":${JSON.stringify(missingIn)}}`
        : `${f}:${line}:${col}\t${escapeText(key)}\tmissing in ${escapeText(missingIn)}\n`,
    );
  }

  // A file name as it appears in the output, formatted once.
  name(file) {
    let text = this.names.get(file);
    if (text === undefined) {
      text = this.json ? JSON.stringify(file) : escapeText(file);
      this.names.set(file, text);
    }
    return text;
  }

  add(text) {
    this.count += 1;
    this.current += text;
    if (this.current.length >= PIECE) {
      this.done.push(this.current);
      this.current = '';
    }
  }

  finish() {
    if (this.current !== '') this.done.push(this.current);
    return this.done;
  }
}

// What "msgscan: FILE: MESSAGE (CODE)" shows of a failed read. An error of fs says
// "ENOENT: no such file or directory, open 'x.json'"; the file and the code are shown anyway.
function describeError(err) {
  let message = String(err?.message ?? err);
  if (typeof err?.syscall === 'string' && typeof err?.code === 'string') {
    message = message.replace(`${err.code}: `, '').replace(/, [a-z]+( '.*')?$/s, '');
  }
  return { message, code: err?.code ?? err?.name ?? 'Error' };
}

// A catalogue as plain data, which crosses to pool workers by structured clone.
function readCatalogue(path) {
  const entries = scanJsonFile(path);
  const n = entries.length;
  const catalogue = { path, keys: new Array(n), values: new Array(n), lines: new Array(n), cols: new Array(n) };
  for (let i = 0; i < n; i++) {
    const m = entries[i];
    catalogue.keys[i] = m.key;
    catalogue.values[i] = m.value;
    catalogue.lines[i] = m.line;
    catalogue.cols[i] = m.col;
  }
  return catalogue;
}

// Key -> index of its first occurrence: where a key that the other file lacks is shown.
function firstIndex(keys) {
  const index = new Map();
  for (let i = 0; i < keys.length; i++) if (!index.has(keys[i])) index.set(keys[i], i);
  return index;
}

// The comparison base, with its key index built once per thread.
function prepareBase(catalogue) {
  return { ...catalogue, index: firstIndex(catalogue.keys) };
}

function listAll(path, messages, out) {
  for (const m of messages) out.entry(path, m.key, m.value, m.line, m.col);
  return false;
}

function listKey(path, messages, out, key) {
  for (const m of messages) if (m.key === key) out.entry(path, key, m.value, m.line, m.col);
  return out.count === 0;
}

function listDuplicates(path, messages, out) {
  const positions = new Map();
  for (let i = 0; i < messages.length; i++) {
    const key = messages[i].key;
    const seen = positions.get(key);
    if (seen === undefined) positions.set(key, [i]);
    else seen.push(i);
  }
  for (const [key, at] of positions) {
    if (at.length < 2) continue;
    for (const i of at) {
      const m = messages[i];
      out.entry(path, key, m.value, m.line, m.col);
    }
  }
  return out.count > 0;
}

function listDifferences(path, messages, out, base) {
  const keys = messages.map((m) => m.key);
  const own = firstIndex(keys);
  for (const [key, i] of base.index) {
    if (!own.has(key)) out.missing(base.path, key, base.values[i], base.lines[i], base.cols[i], path);
  }
  for (const [key, i] of own) {
    if (!base.index.has(key)) {
      const m = messages[i];
      out.missing(path, key, m.value, m.line, m.col, base.path);
    }
  }
  return out.count > 0;
}

/**
 * Scans one file and formats what the chosen mode prints for it.
 * mode: 'list' | 'key' | 'duplicates' | 'compare'; base: prepareBase() result for 'compare'.
 * Returns { pieces, flagged, error }: flagged means "exit status 1" for this file
 * (key absent, duplicates found, differences found); error is { message, code } when
 * the file could not be read, and then nothing else is set.
 */
function reportFile(path, { mode, key, json }, base) {
  let messages;
  try {
    messages = scanJsonFile(path);
  } catch (err) {
    return { pieces: [], flagged: false, error: describeError(err) };
  }
  const out = new Pieces(json);
  let flagged;
  switch (mode) {
    case 'key':
      flagged = listKey(path, messages, out, key);
      break;
    case 'duplicates':
      flagged = listDuplicates(path, messages, out);
      break;
    case 'compare':
      flagged = listDifferences(path, messages, out, base);
      break;
    default:
      flagged = listAll(path, messages, out);
  }
  return { pieces: out.finish(), flagged, error: null };
}

module.exports = { describeError, escapeText, readCatalogue, prepareBase, reportFile };

'use strict';
// What msgscan prints for one file. Runs on the main thread or on a pool
// worker alike, so it returns finished output text instead of writing it.

const { scanJsonFile } = require('../../index.js');
const { describeError, describeDeparture } = require('./describe.js');
const { errorCommand } = require('./github.js');
const { painter } = require('./colour.js');
const { resolvedName, shownName } = require('./names.js');

// Output is cut into pieces of about this many UTF-16 units, so a large
// catalogue is written as a stream of moderate writes rather than one string.
const PIECE = 64 * 1024;

// Control characters (C0, DEL, C1) and the backslash itself are escaped so
// that one entry is always one line and the text can be read back unchanged.
const NEEDS_ESCAPE = /[\x00-\x1f\x7f-\x9f\\]/;
const NEEDS_ESCAPE_ALL = /[\x00-\x1f\x7f-\x9f\\]/g;
const SHORT_ESCAPES = { '\t': '\\t', '\n': '\\n', '\r': '\\r', '\\': '\\\\' };
// A global replace keeps every match at once, and past about 2^27 of them V8 ends the
// process; long texts are escaped a slice at a time (every escaped character is one unit),
// once their escaped length is known to fit in a string.
const ESCAPE_SLICE = 1 << 20;
const { MAX_STRING_LENGTH } = require('node:buffer').constants;

function escapeChar(c) {
  return SHORT_ESCAPES[c] ?? `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`;
}

function escapeText(s) {
  if (!NEEDS_ESCAPE.test(s)) return s;
  if (s.length <= ESCAPE_SLICE) return s.replace(NEEDS_ESCAPE_ALL, escapeChar);
  if (escapedLength(s) > MAX_STRING_LENGTH) throw new RangeError('Invalid string length');
  let out = '';
  for (let at = 0; at < s.length; at += ESCAPE_SLICE) {
    out += s.slice(at, at + ESCAPE_SLICE).replace(NEEDS_ESCAPE_ALL, escapeChar);
  }
  return out;
}

function escapedLength(s) {
  let length = s.length;
  for (let i = 0; i < s.length; i++) {
    const c = s.charCodeAt(i);
    if (c === 0x09 || c === 0x0a || c === 0x0d || c === 0x5c) length += 1;
    else if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) length += 5;
  }
  return length;
}

// A file name as text, for output that escapes it further (JSON, workflow commands).
function nameText(file) {
  return shownName(file, (text) => text);
}

// A key in a message, quoted as it stands in the file.
function quoted(key) {
  return `"${escapeText(key)}"`;
}

// Collects one file's output in one of the formats: 'text' (entries, one a line), 'json'
// (every element written with a leading ",\n"; the caller drops the comma of the very first
// element) or 'github' (findings only, as workflow commands).
class Pieces {
  constructor(format, colour) {
    this.format = format;
    this.paint = painter(colour);
    this.names = new Map();
    this.done = [];
    this.current = '';
  }

  entry(file, key, value, line, col) {
    const f = this.name(file);
    if (this.format === 'json') {
      this.add(`,\n{"file":${f},"key":${JSON.stringify(key)},"value":${JSON.stringify(value)},"line":${line},"col":${col}}`);
    } else if (this.format === 'text') {
      const { position, key: paintKey } = this.paint;
      this.add(`${f}:${position(`${line}:${col}`)}\t${paintKey(escapeText(key))}\t${escapeText(value)}\n`);
    }
  }

  missing(file, key, value, line, col, missingIn) {
    const f = this.name(file);
    if (this.format === 'json') {
      this.add(
        `,\n{"file":${f},"key":${JSON.stringify(key)},"value":${JSON.stringify(value)},"line":${line},"col":${col},"missingIn":${JSON.stringify(nameText(missingIn))}}`,
      );
    } else if (this.format === 'text') {
      const { position, key: paintKey, file: paintFile } = this.paint;
      this.add(`${f}:${position(`${line}:${col}`)}\t${paintKey(escapeText(key))}\tmissing in ${paintFile(shownName(missingIn, escapeText))}\n`);
    } else {
      this.add(errorCommand(nameText(file), line, col, `key ${quoted(key)} is missing in ${nameText(missingIn)}`));
    }
  }

  // Occurrence n of a repeated key; `where` holds the positions of them all.
  duplicate(file, key, value, line, col, where, n) {
    if (this.format !== 'github') this.entry(file, key, value, line, col);
    else this.add(errorCommand(nameText(file), line, col, `duplicate key ${quoted(key)}, also at ${where.filter((_, k) => k !== n).join(', ')}`));
  }

  // A file without the --key that was asked for: a finding only for GitHub.
  absent(file, key) {
    if (this.format === 'github') this.add(errorCommand(nameText(file), 1, 1, `no key ${quoted(key)}`));
  }

  // Where the file departs from a flat catalogue: on standard error in the text format.
  departure(file, { line, col, reason }) {
    if (this.format === 'json') {
      this.add(`,\n{"file":${this.name(file)},"line":${line},"col":${col},"problem":${JSON.stringify(reason)}}`);
    } else if (this.format === 'github') {
      this.add(errorCommand(nameText(file), line, col, describeDeparture(reason)));
    }
  }

  // A file name as it appears in the output, formatted once.
  name(file) {
    let text = this.names.get(file);
    if (text === undefined) {
      text = this.format === 'json' ? JSON.stringify(nameText(file)) : this.paint.file(shownName(file, escapeText));
      this.names.set(file, text);
    }
    return text;
  }

  add(text) {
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

// A catalogue as plain data, which crosses to pool workers by structured clone.
function readCatalogue(path) {
  const entries = scanJsonFile(path);
  const n = entries.length;
  const catalogue = { path, keys: new Array(n), values: new Array(n), lines: new Array(n), cols: new Array(n), problem: entries.problem ?? null };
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
  return { ...catalogue, index: firstIndex(catalogue.keys), resolved: resolvedName(catalogue.path) };
}

function listAll(path, messages, out) {
  for (const m of messages) out.entry(path, m.key, m.value, m.line, m.col);
  return false;
}

function listKey(path, messages, out, key) {
  let found = 0;
  for (const m of messages) {
    if (m.key === key) {
      out.entry(path, key, m.value, m.line, m.col);
      found += 1;
    }
  }
  if (found === 0) out.absent(path, key);
  return found === 0;
}

function listDuplicates(path, messages, out) {
  const positions = new Map();
  for (let i = 0; i < messages.length; i++) {
    const key = messages[i].key;
    const seen = positions.get(key);
    if (seen === undefined) positions.set(key, [i]);
    else seen.push(i);
  }
  let any = false;
  for (const [key, at] of positions) {
    if (at.length < 2) continue;
    any = true;
    const where = at.map((i) => `${messages[i].line}:${messages[i].col}`);
    at.forEach((i, n) => {
      const m = messages[i];
      out.duplicate(path, key, m.value, m.line, m.col, where, n);
    });
  }
  return any;
}

function listDifferences(path, messages, out, base) {
  const keys = messages.map((m) => m.key);
  const own = firstIndex(keys);
  let any = false;
  for (const [key, i] of base.index) {
    if (!own.has(key)) {
      out.missing(base.path, key, base.values[i], base.lines[i], base.cols[i], path);
      any = true;
    }
  }
  for (const [key, i] of own) {
    if (!base.index.has(key)) {
      const m = messages[i];
      out.missing(path, key, m.value, m.line, m.col, base.path);
      any = true;
    }
  }
  return any;
}

/**
 * Scans one file and formats what the chosen mode prints for it.
 * options: { mode: 'list' | 'key' | 'duplicates' | 'compare' | 'check', key, format: 'text' | 'json' |
 * 'github', colour }; base: prepareBase() result for 'compare'.
 * Returns { pieces, flagged, problem, error }: flagged means "exit status 1" for this file
 * (key absent, duplicates found, differences found); problem is where the file departs from a
 * flat catalogue (null when it does not, or when it is the base, whose departure is told once);
 * error is { message, code } when the file could not be read or shown, and then nothing else is set.
 */
function reportFile(path, { mode, key, format, colour }, base) {
  let messages;
  try {
    messages = scanJsonFile(path);
  } catch (err) {
    return failedResult(describeError(err));
  }
  // Whatever fails in making the output (a line longer than a string can be) is this file's error.
  try {
    const out = new Pieces(format, colour);
    const problem = messages.complete || (base !== null && resolvedName(path) === base.resolved) ? null : messages.problem;
    if (problem !== null) out.departure(path, problem);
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
      case 'check': // a comparison whose base could not be read: departures only
        flagged = false;
        break;
      default:
        flagged = listAll(path, messages, out);
    }
    return { pieces: out.finish(), flagged, problem, error: null };
  } catch (err) {
    const { message, code } = describeError(err);
    return failedResult({ message: `cannot show its entries: ${message}`, code });
  }
}

/** The result for a file that could not be read or shown. */
function failedResult(error) {
  return { pieces: [], flagged: false, problem: null, error };
}

module.exports = { Pieces, escapeText, nameText, readCatalogue, prepareBase, reportFile, failedResult };

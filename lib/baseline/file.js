'use strict';
// The baseline file: the findings a project has accepted, as sorted JSON that diffs well, one
// finding a line:
//   { "version": 1,
//     "findings": [
//       { "file": "locales/de.json", "rule": "missing-key", "key": "a.b" },
//       { "file": "locales/de.json", "rule": "missing-placeholder", "key": "c", "about": "name", "count": 2 } ] }
// count (the same finding more than once in a file) is left out when it is 1. Read as a Map of
// fingerprint to count; written atomically (a temporary file in the same directory, renamed
// over), so a run stopped half-way leaves the old baseline whole.

const fs = require('node:fs');
const path = require('node:path');
const { fingerprintOf, entryOfFingerprint } = require('./fingerprint.js');

const VERSION = 1;

class BaselineError extends Error {
  name = 'BaselineError';
}

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const optionalString = (v) => v === undefined || typeof v === 'string';

function entryFault(e) {
  if (!isObject(e)) return 'an object';
  if (typeof e.file !== 'string' || typeof e.rule !== 'string') return 'an object with "file" and "rule" strings';
  if (!optionalString(e.key) || !optionalString(e.about)) return 'an object whose "key" and "about" are strings';
  if (e.count !== undefined && !(Number.isSafeInteger(e.count) && e.count >= 1)) return 'an object whose "count" is a whole number of at least 1';
  return null;
}

/** The baseline in `file`: a Map of fingerprint to count; a file that does not exist is empty. */
function readBaseline(file) {
  let text;
  try {
    text = fs.readFileSync(file, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return new Map();
    throw new BaselineError(`${file}: cannot be read: ${err.message}`);
  }
  let data;
  try {
    data = JSON.parse(text);
  } catch (err) {
    throw new BaselineError(`${file}: not JSON: ${err.message}`);
  }
  if (!isObject(data) || data.version !== VERSION || !Array.isArray(data.findings)) {
    throw new BaselineError(`${file}: not a msgscan baseline (an object with "version": ${VERSION} and a "findings" array)`);
  }
  const counts = new Map();
  data.findings.forEach((e, i) => {
    const fault = entryFault(e);
    if (fault !== null) throw new BaselineError(`${file}: "findings[${i}]" must be ${fault}`);
    const fp = fingerprintOf(e);
    counts.set(fp, (counts.get(fp) ?? 0) + (e.count ?? 1));
  });
  return counts;
}

const compare = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

/** The text of a baseline of `counts` (fingerprint to count), sorted by file, rule, key, about. */
function baselineText(counts) {
  const lines = [...counts.keys()].sort(compare).map((fp) => {
    const entry = entryOfFingerprint(fp);
    const n = counts.get(fp);
    if (n > 1) entry.count = n;
    return `    ${JSON.stringify(entry)}`;
  });
  const findings = lines.length === 0 ? '[]' : `[\n${lines.join(',\n')}\n  ]`;
  return `{\n  "version": ${VERSION},\n  "findings": ${findings}\n}\n`;
}

/** Writes the baseline of `counts` to `file`, atomically. */
function writeBaseline(file, counts) {
  const temporary = path.join(path.dirname(file), `.${path.basename(file)}.${process.pid}.tmp`);
  try {
    fs.writeFileSync(temporary, baselineText(counts));
    fs.renameSync(temporary, file);
  } catch (err) {
    try {
      fs.rmSync(temporary, { force: true });
    } catch {
      // the error below says what went wrong
    }
    throw new BaselineError(`${file}: cannot be written: ${err.message}`);
  }
}

module.exports = { readBaseline, writeBaseline, baselineText, BaselineError };

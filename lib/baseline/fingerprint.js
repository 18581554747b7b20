'use strict';
// A finding's fingerprint: what stays the same while the finding does, whatever else of the
// file changes. It is the file (its path relative to the configuration's directory, or the
// working directory, with / between names), the rule, the key and what the finding is about
// (the placeholder's name, the plural form), and never its line or column, which move with
// every unrelated edit above it.

/** The entry of a baseline for finding `f` of the file at `file` (relative, with /). */
function entryOf(file, f) {
  const entry = { file, rule: f.reason };
  if (f.key !== undefined) entry.key = f.key;
  const about = aboutOf(f);
  if (about !== '') entry.about = about;
  return entry;
}

function aboutOf(f) {
  if (f.name !== undefined) return f.form === undefined ? String(f.name) : `${f.name}/${f.form}`;
  return f.form === undefined ? '' : String(f.form);
}

// Fields joined by a character that no path, key or name in a catalogue can hold unescaped
// into an ambiguity: NUL cannot stand in a file name, and the fields keep their order.
const SEP = '\u0000';

/** The fingerprint of a baseline entry, as one string. */
function fingerprintOf({ file, rule, key, about }) {
  return `${file}${SEP}${rule}${SEP}${key ?? ''}${SEP}${about ?? ''}`;
}

/** fingerprintOf(entryOf(file, f)), made without the entry: the policy's per-finding path. */
function findingFingerprint(file, f) {
  return `${file}${SEP}${f.reason}${SEP}${f.key ?? ''}${SEP}${aboutOf(f)}`;
}

/** The entry a fingerprint was made from. */
function entryOfFingerprint(fingerprint) {
  const [file, rule, key, about] = fingerprint.split(SEP);
  const entry = { file, rule };
  if (key !== '') entry.key = key;
  if (about !== '') entry.about = about;
  return entry;
}

module.exports = { entryOf, fingerprintOf, findingFingerprint, entryOfFingerprint };

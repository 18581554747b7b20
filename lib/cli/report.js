'use strict';
// What msgscan prints for one file. Runs on the main thread or on a pool
// worker alike, so it returns finished output text instead of writing it.

const { scanCatalogFile, compareCatalogs } = require('../../index.js');
const { describeError } = require('./describe.js');
const { escapeText, lineStartName, quoted } = require('./escape.js');
const { errorCommand } = require('./github.js');
const { textFinding, jsonFinding, githubFinding } = require('./findings.js');
const { painter } = require('./colour.js');
const { resolvedName, shownName } = require('../files/names.js');

// Output is cut into pieces of about this many UTF-16 units, so a large
// catalogue is written as a stream of moderate writes rather than one string.
const PIECE = 64 * 1024;

// A file name as text, for output that escapes it further (JSON, workflow commands).
function nameText(file) {
  return shownName(file, (text) => text);
}

// Collects one file's output in one of the formats: 'text' (entries, one a line), 'json'
// (every element written with a leading ",\n"; the caller drops the comma of the very first
// element) or 'github' (findings only, as workflow commands).
class Pieces {
  constructor(format, colour) {
    this.format = format;
    this.colour = colour;
    this.paint = painter(colour);
    this.names = new Map();
    this.done = [];
    this.current = '';
  }

  // A message; its description (a messages.json or ARB one) goes into --json only.
  entry(file, key, value, line, col, description) {
    const f = this.name(file);
    if (this.format === 'json') {
      const more = description === undefined ? '' : `,"description":${JSON.stringify(description)}`;
      this.add(`,\n{"file":${f},"key":${JSON.stringify(key)},"value":${JSON.stringify(value)},"line":${line},"col":${col}${more}}`);
    } else if (this.format === 'text') {
      // The common line in one template: no painting calls, no position string of its own.
      if (!this.colour) this.add(`${f}:${line}:${col}\t${escapeText(key)}\t${escapeText(value)}\n`);
      else this.add(`${f}:${this.paint.position(`${line}:${col}`)}\t${this.paint.key(escapeText(key))}\t${escapeText(value)}\n`);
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

  // A finding of --compare in `file`, against the base catalogue `baseFile`.
  finding(file, f, baseFile) {
    if (this.format === 'json') this.add(jsonFinding(this.name(file), f, nameText(baseFile)));
    else if (this.format === 'text') this.add(textFinding(this.name(file), f, this.paint.file(shownName(baseFile, escapeText)), this.paint));
    else this.add(githubFinding(nameText(file), f, nameText(baseFile)));
  }

  // A catalogue of the --compare base directory that `dir` has no counterpart of, or the other
  // way round: a finding at the file that exists.
  missingFile(file, dir) {
    if (this.format === 'json') {
      this.add(`,\n{"file":${this.name(file)},"line":1,"col":1,"missingIn":${JSON.stringify(nameText(dir))}}`);
    } else if (this.format === 'text') {
      const { position, file: paintFile } = this.paint;
      this.add(`${this.name(file)}:${position('1:1')}\tfile missing in ${paintFile(shownName(dir, escapeText))}\n`);
    } else {
      this.add(errorCommand(nameText(file), 1, 1, `file is missing in ${nameText(dir)}`));
    }
  }

  // Occurrence n of a repeated key; `where` holds the positions of them all. A repeated name
  // whose value is no message (an object, an array) has no value to show.
  duplicate(file, key, value, line, col, where, n) {
    if (this.format === 'github') {
      const others = where.filter((_, k) => k !== n);
      this.add(errorCommand(nameText(file), line, col, `duplicate key ${quoted(key)}${others.length === 0 ? '' : `, also at ${others.join(', ')}`}`));
    } else if (value !== null) {
      this.entry(file, key, value, line, col);
    } else if (this.format === 'json') {
      this.add(`,\n{"file":${this.name(file)},"key":${JSON.stringify(key)},"line":${line},"col":${col},"problem":"duplicate-key"}`);
    } else {
      const { position, key: paintKey } = this.paint;
      this.add(`${this.name(file)}:${position(`${line}:${col}`)}\t${paintKey(escapeText(key))}\t(repeated name, no message)\n`);
    }
  }

  // A file without the --key that was asked for: a finding only for GitHub (the other formats
  // say so on standard error).
  absent(file, key) {
    if (this.format === 'github') this.add(errorCommand(nameText(file), 1, 1, `no key ${quoted(key)}`));
  }

  // A problem of the file: on standard error in the text format.
  problem(file, { line, col, reason, key, message }) {
    if (this.format === 'json') {
      const more = key === undefined ? '' : `,"key":${JSON.stringify(key)}`;
      this.add(`,\n{"file":${this.name(file)},"line":${line},"col":${col},"problem":${JSON.stringify(reason)}${more}}`);
    } else if (this.format === 'github') {
      this.add(errorCommand(nameText(file), line, col, message));
    }
  }

  // A file name as it appears in the output, formatted once.
  name(file) {
    let text = this.names.get(file);
    if (text === undefined) {
      text = this.format === 'json' ? JSON.stringify(nameText(file)) : this.paint.file(lineStartName(shownName(file, escapeText)));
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

// Placeholders are read for --compare only ('none' leaves them out: keys alone are compared).
function scan(path, layout, placeholders) {
  const options = {};
  if (layout !== 'auto') options.layout = layout;
  if (placeholders !== undefined && placeholders !== 'none') options.placeholders = placeholders;
  return scanCatalogFile(path, options);
}

// A value its syntax cannot read is a finding of --compare, not a problem of the file.
const isBadMessage = (problem) => problem.reason === 'bad-message';

// A catalogue as plain data, which crosses to pool workers by structured clone; `scanned` is
// the scan result for compareCatalogs, its fields beside the messages.
function readCatalogue(path, layout, placeholders) {
  const messages = scan(path, layout, placeholders);
  return {
    path,
    problems: messages.problems.filter((p) => !isBadMessage(p)),
    bad: messages.problems.filter(isBadMessage),
    scanned: { messages: Array.from(messages), layout: messages.layout, locale: messages.locale, problems: messages.problems },
  };
}

// The comparison base, with its scan result made again once per thread.
function prepareBase(catalogue) {
  const { messages, ...fields } = catalogue.scanned;
  const result = Object.assign(messages, fields, { complete: fields.problems.length === 0 });
  return { ...catalogue, result, resolved: resolvedName(catalogue.path) };
}

function listAll(path, messages, out) {
  for (const m of messages) out.entry(path, m.key, m.value, m.line, m.col, m.description);
  return false;
}

function listKey(path, messages, out, key) {
  let found = 0;
  for (const m of messages) {
    if (m.key === key) {
      out.entry(path, key, m.value, m.line, m.col, m.description);
      found += 1;
    }
  }
  if (found === 0) out.absent(path, key);
  return found === 0;
}

// The findings of --duplicates are the duplicate-key problems, at any depth, grouped by key in
// order of first occurrence. A key that messages have is shown at every such message; a repeated
// name that holds no message is shown where it is repeated.
function listDuplicates(path, messages, duplicates, out) {
  const groups = new Map();
  for (const problem of duplicates) {
    const group = groups.get(problem.key);
    if (group === undefined) groups.set(problem.key, [problem]);
    else group.push(problem);
  }
  const byKey = new Map();
  for (const m of messages) {
    if (!groups.has(m.key)) continue;
    const seen = byKey.get(m.key);
    if (seen === undefined) byKey.set(m.key, [m]);
    else seen.push(m);
  }
  const first = (key) => byKey.get(key)?.[0] ?? groups.get(key)[0];
  const keys = [...groups.keys()].sort((a, b) => first(a).line - first(b).line || first(a).col - first(b).col);
  for (const key of keys) {
    const at = byKey.get(key) ?? groups.get(key).map(({ line, col }) => ({ line, col, value: null }));
    const where = at.map(({ line, col }) => `${line}:${col}`);
    at.forEach((m, n) => out.duplicate(path, key, m.value, m.line, m.col, where, n));
  }
  return groups.size > 0;
}

// The findings of compareCatalogs, each at its place in the file; an error among them means
// exit status 1. The file's name gives its locale (`de.json`, `locales/de/common.json`).
function listFindings(path, messages, out, base, untranslated) {
  const translationPath = typeof path === 'string' ? path : nameText(path);
  let failing = false;
  for (const f of compareCatalogs(base.result, messages, { translationPath, untranslated })) {
    out.finding(path, f, base.path);
    if (f.severity === 'error') failing = true;
  }
  return failing;
}

/**
 * Scans one file and formats what the chosen mode prints for it.
 * options: { mode: 'list' | 'key' | 'duplicates' | 'compare', key, layout, placeholders,
 * untranslated, format: 'text' | 'json' | 'github', colour }; base: prepareBase() result for 'compare' (null: nothing to compare
 * with, the file is only checked).
 * Returns { pieces, flagged, absent, problems, error }: flagged means "exit status 1" for this
 * file (key absent, duplicates found, a finding of severity error); absent that the --key is not in it;
 * problems are the file's problems as the scan gives them (none for the base, whose
 * problems are told once; --duplicates' own findings left out); error is { message, code } when
 * the file could not be read or shown, and then nothing else is set.
 */
function reportFile(path, { mode, key, layout, placeholders, untranslated, format, colour }, base) {
  let messages;
  try {
    messages = scan(path, layout, mode === 'compare' ? placeholders : undefined);
  } catch (err) {
    return failedResult(describeError(err));
  }
  // Whatever fails in making the output (a line longer than a string can be) is this file's error.
  try {
    const out = new Pieces(format, colour);
    const isBase = base !== null && resolvedName(path) === base.resolved;
    const described = isBase ? [] : messages.problems.filter((p) => !isBadMessage(p));
    const problems = mode === 'duplicates' ? described.filter((p) => p.reason !== 'duplicate-key') : described;
    for (const problem of problems) out.problem(path, problem);
    let flagged;
    let absent = false;
    switch (mode) {
      case 'key':
        flagged = absent = listKey(path, messages, out, key);
        break;
      case 'duplicates': {
        const duplicates = messages.problems.filter((p) => p.reason === 'duplicate-key');
        flagged = listDuplicates(path, messages, duplicates, out);
        break;
      }
      case 'compare':
        flagged = base !== null && listFindings(path, messages, out, base, untranslated);
        break;
      default:
        flagged = listAll(path, messages, out);
    }
    return { pieces: out.finish(), flagged, absent, problems, error: null };
  } catch (err) {
    const { message, code } = describeError(err);
    return failedResult({ message: `cannot show its entries: ${message}`, code });
  }
}

/** The result for a file that could not be read or shown. */
function failedResult(error) {
  return { pieces: [], flagged: false, absent: false, problems: [], error };
}

module.exports = { Pieces, escapeText, nameText, readCatalogue, prepareBase, reportFile, failedResult };

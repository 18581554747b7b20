'use strict';
// What msgscan prints for one file. Runs on the main thread or on a pool
// worker alike, so it returns finished output text instead of writing it.

const { scanCatalogFile, compareCatalogs } = require('../../index.js');
const { describeError } = require('./describe.js');
const { nameText, resolvedName } = require('../node/names.js');
const { FORMATS } = require('./formats/index.js');
// Only --compare and check name locales.
const localeOfPath = (file) => require('../locale.js').localeOfPath(file);


// Output is cut into pieces of about this many UTF-16 units, so a large
// catalogue is written as a stream of moderate writes rather than one string.
const PIECE = 64 * 1024;

// Collects one file's output in one of the formats (./formats): the format makes each piece's
// text; the pieces are cut to a moderate size for writing.
class Pieces {
  constructor(format, colour) {
    this.format = FORMATS[format].create(colour);
    this.names = new Map();
    this.done = [];
    this.current = '';
  }

  entry(file, message) {
    this.add(this.format.entry(this.name(file), message));
  }

  // A finding of --compare in `file`, against the base catalogue `baseFile`.
  finding(file, f, baseFile) {
    this.add(this.format.finding(this.name(file), f, baseFile));
  }

  // Occurrence n of a repeated key; `where` holds the positions of them all.
  duplicate(file, occurrence, where, n) {
    this.add(this.format.duplicate(this.name(file), occurrence, where, n));
  }

  // A file without the --key that was asked for.
  absent(file, key) {
    this.add(this.format.absent(file, key));
  }

  // A problem of the file, where the format puts problems into the file's output.
  problem(file, problem) {
    if (!this.format.problemsInRun) this.add(this.format.problem(this.name(file), problem));
  }

  // A file name as it appears in the output, formatted once.
  name(file) {
    let text = this.names.get(file);
    if (text === undefined) this.names.set(file, (text = this.format.name(file)));
    return text;
  }

  add(text) {
    if (text === '') return;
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
  for (const m of messages) out.entry(path, m);
  return false;
}

function listKey(path, messages, out, key) {
  let found = 0;
  for (const m of messages) {
    if (m.key === key) {
      out.entry(path, m);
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
    at.forEach(({ value, line, col }, n) => out.duplicate(path, { key, value, line, col }, where, n));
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

// The findings of compareCatalogs as the policy has them, for the main thread to tell (it needs
// them all: totals, the baseline, GitHub's annotation limit); the locale is the summary's row.
function checkFindings(path, messages, base, untranslated, policy) {
  const translationPath = typeof path === 'string' ? path : nameText(path);
  const findings = compareCatalogs(base.result, messages, { translationPath, untranslated, rules: comparedRules(policy.rules) });
  const locale = messages.locale ?? localeOfPath(translationPath) ?? null;
  return { locale, ...require('./policy.js').policyOf(policy).apply(path, findings) };
}

// The policy's levels of the rules compareCatalogs runs, so that a rule off by default runs when
// the project turns it on (the policy then sets every finding's severity; the others' rules, such
// as the usage scan's, are not compareCatalogs's to know).
const comparedLevels = new WeakMap();
function comparedRules(rules) {
  let known = comparedLevels.get(rules);
  if (known === undefined) {
    const { ruleOf } = require('../rules');
    known = Object.fromEntries(Object.entries(rules).filter(([id]) => ruleOf(id) !== undefined));
    comparedLevels.set(rules, known);
  }
  return known;
}

/**
 * Scans one file and formats what the chosen mode prints for it.
 * options: { mode: 'list' | 'key' | 'duplicates' | 'compare', key, layout, placeholders,
 * untranslated, format: 'text' | 'json' | 'github', colour }; base: prepareBase() result for 'compare' (null: nothing to compare
 * with, the file is only checked).
 * With options.policy (policy.js data), the findings of 'compare' are not formatted but given
 * back as `checked` (checkFindings), for the main thread.
 * Returns { pieces, flagged, absent, problems, checked, error }: flagged means "exit status 1" for this
 * file (key absent, duplicates found, a finding of severity error); absent that the --key is not in it;
 * problems are the file's problems as the scan gives them (none for the base, whose
 * problems are told once; --duplicates' own findings left out); error is { message, code } when
 * the file could not be read or shown, and then nothing else is set.
 */
function reportFile(path, { mode, key, layout, placeholders, untranslated, format, colour, policy = null }, base) {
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
    let checked = null;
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
        if (base !== null && policy !== null) checked = checkFindings(path, messages, base, untranslated, policy);
        flagged = base !== null && policy === null && listFindings(path, messages, out, base, untranslated);
        break;
      default:
        flagged = listAll(path, messages, out);
    }
    return { pieces: out.finish(), flagged, absent, problems, checked, error: null };
  } catch (err) {
    const { message, code } = describeError(err);
    return failedResult({ message: `cannot show its entries: ${message}`, code });
  }
}

/** The result for a file that could not be read or shown. */
function failedResult(error) {
  return { pieces: [], flagged: false, absent: false, problems: [], checked: null, error };
}

module.exports = { Pieces, readCatalogue, prepareBase, reportFile, failedResult };

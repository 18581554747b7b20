'use strict';
// compareCatalogs: what a translation does wrong against its base catalogue, each finding at its
// place in the translation. Both are results of scanCatalog with placeholders.
//
//   const base = scanCatalogFile('en.json', { placeholders: 'auto' });
//   const de = scanCatalogFile('de.json', { placeholders: 'auto' });
//   for (const f of compareCatalogs(base, de, { translationPath: 'de.json' })) …
//
// A finding is { reason, severity, key, line, col, message } and, where they apply, name (the
// placeholder), type and baseType, form (a plural category), detail, baseLine and baseCol (where
// the base has what the translation lacks). With options.ranges (both inputs scanned with
// ranges: true) it also has offset, start and end, UTF-16 units of the translation's text
// (offset = start, at line and col; end exclusive), and baseStart, baseEnd with baseLine. Findings come in the translation's text order:
// no-locale at line 1, col 1 first; a missing key at the opening brace of the translation's
// object that should hold it (its nearest parent there; the root object for a top-level key;
// 1:1 for an empty file), before what that object holds, missing keys at one place in the
// base's order.
//
// The checks are the rules of ./rules, run in their registry's order over one CompareContext;
// this is their runner. options.rules sets a rule's level ({ 'missing-key': 'warn' }: 'off',
// 'warn' or 'error'); a rule whose level is 'off' (by its meta or the option) does not run.

const { invalidArgType, show } = require('./invalid_arg');
const { RULES, ruleOf } = require('./rules');
const { CompareContext } = require('./rules/context');
const { localeOf } = require('./locale');

const SEVERITY = Object.fromEntries(RULES.map(({ meta }) => [meta.id, meta.severity]));

function readOptions(options) {
  if (options === undefined) return {};
  if (typeof options !== 'object' || options === null || Array.isArray(options)) {
    throw invalidArgType('The "options" argument', 'of type object', options);
  }
  for (const name of ['locale', 'translationPath']) {
    if (options[name] !== undefined && typeof options[name] !== 'string') {
      throw invalidArgType(`The "options.${name}" property`, 'of type string', options[name]);
    }
  }
  for (const name of ['untranslated', 'ranges']) {
    if (options[name] !== undefined && typeof options[name] !== 'boolean') {
      throw invalidArgType(`The "options.${name}" property`, 'of type boolean', options[name]);
    }
  }
  if (options.rules !== undefined) readRules(options.rules);
  return options;
}

// options.rules: { [rule id]: 'off' | 'warn' | 'error' }, as ESLint spells a rule's level.
const LEVELS = { off: 'off', warn: 'warning', error: 'error' };

function readRules(rules) {
  if (typeof rules !== 'object' || rules === null || Array.isArray(rules)) {
    throw invalidArgType('The "options.rules" property', 'of type object', rules);
  }
  for (const [id, level] of Object.entries(rules)) {
    if (ruleOf(id) === undefined) throw invalidArgValue('The "options.rules" property names a rule that', RULES.map((r) => r.meta.id), id);
    if (!Object.hasOwn(LEVELS, level)) throw invalidArgValue(`The "options.rules.${id}" property`, Object.keys(LEVELS), level);
  }
}

function invalidArgValue(what, allowed, value) {
  const shown = (typeof value === 'object' && value !== null) || typeof value === 'function' ? `type ${typeof value}` : show().showPrimitive(value);
  const error = new TypeError(`${what} must be one of: ${allowed.map((name) => `'${name}'`).join(', ')}. Received ${shown}`);
  error.code = 'ERR_INVALID_ARG_VALUE';
  return error;
}

// Each rule's severity in this comparison: options.rules's level, else `untranslated: true`
// turning that rule on, else the rule's own; 'off' rules do not run.
function severityOf(meta, options) {
  const level = options.rules?.[meta.id];
  if (level !== undefined) return LEVELS[level];
  if (meta.id === 'untranslated' && options.untranslated === true) return 'warning';
  return meta.severity;
}

function checkResult(result, what, ranges) {
  if (!Array.isArray(result) || !Array.isArray(result.problems)) {
    throw invalidArgType(`The "${what}" argument`, 'a result of scanCatalog', result);
  }
  // A scan gives ranges to all of its messages or to none: the first tells.
  if (ranges && result.length > 0 && !Number.isInteger(result[0].valueStart)) {
    const error = new TypeError(`The "${what}" argument must be a result of scanCatalog with ranges: true when options.ranges is true`);
    error.code = 'ERR_INVALID_ARG_VALUE';
    throw error;
  }
}

// A rule's message template as a function of a finding: its {field}s filled with the finding's
// fields. Compiled once per rule; a replace with a callback per finding cost about a third more
// time of a whole comparison.
const compiled = new Map();

function compileTemplate(template) {
  // split with a capture group alternates text and field names: text, field, text, …
  const parts = template.split(/\{(\w+)\}/);
  return (finding) => {
    let text = parts[0];
    for (let i = 1; i < parts.length; i += 2) text += String(finding[parts[i]]) + parts[i + 1];
    return text;
  };
}

/** A rule's message template with the finding's fields in place of its {field}s. */
function fillTemplate(template, finding) {
  let fill = compiled.get(template);
  if (fill === undefined) compiled.set(template, (fill = compileTemplate(template)));
  return fill(finding);
}

// A finding of the rule: its fields in one order whatever the rule (the JSON output shows them
// so); with `ranges`, its span's offsets after its place. A rule's report(key, line, col, fields,
// span, baseSpan) as ./rules says.
function reporter(meta, severity, out, ranges = false) {
  const fill = compileTemplate(meta.message);
  if (!ranges) {
    return (key, line, col, fields) => {
      const f = { reason: meta.id, severity, key, line, col, ...fields };
      f.message = fill(f);
      out.push(f);
    };
  }
  return (key, line, col, fields, span, baseSpan) => {
    const start = span?.start ?? 0;
    const f = { reason: meta.id, severity, key, line, col, offset: start, start, end: span?.end ?? start, ...fields };
    if (baseSpan !== undefined) [f.baseStart, f.baseEnd] = [baseSpan.start, baseSpan.end];
    f.message = fill(f);
    out.push(f);
  };
}

function compareCatalogs(base, translation, options) {
  const read = readOptions(options);
  checkResult(base, 'base', read.ranges);
  checkResult(translation, 'translation', read.ranges);
  const context = new CompareContext(base, translation, read);
  const out = [];
  for (const rule of RULES) {
    const severity = severityOf(rule.meta, read);
    if (severity !== 'off') rule.check(context, reporter(rule.meta, severity, out, read.ranges === true));
  }
  // A stable sort: findings at one place keep the rules' order (no-locale, then missing keys in
  // the base's order); a message's findings stand at its value, never at a brace.
  return out.sort((a, b) => a.line - b.line || a.col - b.col);
}

module.exports = { compareCatalogs, localeOf, SEVERITY, fillTemplate, reporter };

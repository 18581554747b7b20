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
// the base has what the translation lacks). Findings come in the translation's text order:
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
  if (options.untranslated !== undefined && typeof options.untranslated !== 'boolean') {
    throw invalidArgType('The "options.untranslated" property', 'of type boolean', options.untranslated);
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

function checkResult(result, what) {
  if (!Array.isArray(result) || !Array.isArray(result.problems)) {
    throw invalidArgType(`The "${what}" argument`, 'a result of scanCatalog', result);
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

// A finding of the rule: its fields in one order whatever the rule (the JSON output shows them so).
function reporter(meta, severity, out) {
  const fill = compileTemplate(meta.message);
  return (key, line, col, fields) => {
    const f = { reason: meta.id, severity, key, line, col, ...fields };
    f.message = fill(f);
    out.push(f);
  };
}

function compareCatalogs(base, translation, options) {
  checkResult(base, 'base');
  checkResult(translation, 'translation');
  const read = readOptions(options);
  const context = new CompareContext(base, translation, read);
  const out = [];
  for (const rule of RULES) {
    const severity = severityOf(rule.meta, read);
    if (severity !== 'off') rule.check(context, reporter(rule.meta, severity, out));
  }
  // A stable sort: findings at one place keep the rules' order (no-locale, then missing keys in
  // the base's order); a message's findings stand at its value, never at a brace.
  return out.sort((a, b) => a.line - b.line || a.col - b.col);
}

module.exports = { compareCatalogs, localeOf, SEVERITY, fillTemplate };

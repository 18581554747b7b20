'use strict';
// findKeyUsages(sourceText, { preset, language }): the translation calls of one source file and
// the key each passes, by the usage reader of the core (src/usage/usage_reader.h). A preset
// (lib/usage/presets/, one file each) is the data of the calls and JSX attributes its framework
// translates with, and a small matcher that turns what the reader found into a usage (a
// namespace split off, for one). Standard JavaScript only: the build's scanUsages is handed in.

const { decodeUsages } = require('./decode');
const { invalidArgType, show } = require('../invalid_arg');

const PRESETS = {
  i18next: require('./presets/i18next'),
  'browser-extension': require('./presets/webextension'),
  'vue-i18n': require('./presets/vue_i18n'),
  'next-intl': require('./presets/next_intl'),
  formatjs: require('./presets/formatjs'),
  'svelte-i18n': require('./presets/svelte_i18n'),
  flutter: require('./presets/flutter'),
  'ngx-translate': require('./presets/ngx_translate'),
};
const LANGUAGES = ['js', 'jsx', 'ts', 'tsx', 'vue', 'svelte'];
// Texts that are no code, where a preset with messageNames finds `__MSG_name__`.
const TEXT_LANGUAGES = ['json', 'css', 'html'];

function oneOf(what, allowed, value) {
  const error = new TypeError(
    `${what} must be one of: ${allowed.map((name) => `'${name}'`).join(', ')}. Received ${show().showPrimitive(value)}`,
  );
  error.code = 'ERR_INVALID_ARG_VALUE';
  return error;
}

const rulesText = new Map();
// `whole`: also the literals that are no key and the msgscan-keys comments (readSource).
function rulesOf(name, preset, language, whole = false) {
  const id = `${name}\n${language}\n${whole}`;
  let text = rulesText.get(id);
  if (text === undefined) {
    const lines = [
      ...preset.calls.map(([callee, property = '']) => `call\t${callee}\t${property}`),
      ...preset.attributes.map(([element, attribute]) => `jsx\t${element}\t${attribute}`),
      ...(preset.directives ?? []).map((name) => `directive\t${name}`),
      ...(preset.accessors ?? []).map(([path, call = '']) => `accessor\t${path}\t${call}`),
      // Pipes are a template's: in code `'a' | translate` is a bitwise or.
      ...(language === 'html' && preset.angular ? preset.pipes ?? [] : []).map((name) => `pipe\t${name}`),
    ];
    // A text that is no code, where a preset with messageNames finds `__MSG_name__`.
    const names = preset.messageNames === true && TEXT_LANGUAGES.includes(language);
    if (language === 'ts') lines.push('nojsx');
    if (names) lines.push('msgnames');
    if (language === 'vue' || language === 'svelte' || language === 'dart') lines.push(language);
    if (language === 'html' && preset.angular) lines.push('angular');
    if (whole && !names) lines.push('literals', 'keycomments');
    text = lines.join('\n');
    rulesText.set(id, text);
  }
  return text;
}

function presetOf(options) {
  if (options === null || typeof options !== 'object') throw invalidArgType('The "options" argument', 'of type object', options);
  const { preset: name = 'i18next' } = options;
  const preset = Object.hasOwn(PRESETS, name) ? PRESETS[name] : undefined;
  if (preset === undefined) throw oneOf("The property 'options.preset'", Object.keys(PRESETS), name);
  const languages = preset.languages ?? (preset.messageNames ? [...LANGUAGES, ...TEXT_LANGUAGES] : LANGUAGES);
  const { language = languages[0] } = options;
  if (!languages.includes(language)) throw oneOf("The property 'options.language'", languages, language);
  return { name, preset, language };
}

// The rule count of a preset: the reader's literals come as the rule after its last.
const ruleCount = (preset, language) =>
  preset.calls.length +
  preset.attributes.length +
  (preset.directives ?? []).length +
  (preset.accessors ?? []).length +
  (language === 'html' && preset.angular ? (preset.pipes ?? []).length : 0);

function placeOf(one) {
  return { line: one.line, col: one.col, start: one.start, end: one.end };
}

// The patterns of a msgscan-keys comment's text: words split at white space and commas, a
// comment's closing `*/` or `-->` left out where it stands in the text.
function patternsOf(text) {
  return text.split(/[\s,]+/).filter((word) => word !== '' && word !== '*/' && word !== '-->');
}

function makeReadSource(build) {
  // Everything of one source file that the usage checks read: { usages (as findKeyUsages gives
  // them, a usage of a preset's scope call marked scope: true), literals ([{ key, line, col,
  // start, end }] of the string literals that are no key), declared ([{ patterns, line, col,
  // start, end }] of the msgscan-keys comments) }.
  return function readSource(sourceText, options = {}) {
    if (typeof sourceText !== 'string') throw invalidArgType('The "sourceText" argument', 'of type string', sourceText);
    const { name, preset, language } = presetOf(options);
    const found = decodeUsages(build.scanUsages(sourceText, rulesOf(name, preset, language, true)), build);
    const literal = ruleCount(preset, language);
    const usages = [];
    const literals = [];
    const declared = [];
    for (const one of found) {
      if (one.rule === literal) {
        literals.push({ key: one.key, ...placeOf(one) });
      } else if (one.rule === literal + 1) {
        declared.push({ patterns: patternsOf(one.key), ...placeOf(one) });
      } else {
        const usage = preset.usage(one);
        usage.line = one.line;
        usage.col = one.col;
        usage.start = one.start;
        usage.end = one.end;
        if (one.dynamic) usage.dynamic = true;
        if (preset.scopes?.includes(one.rule)) usage.scope = true;
        else if (preset.contexts && !one.dynamic && mentionsContext(sourceText, one.end)) usage.context = true;
        usages.push(usage);
      }
    }
    return { usages, literals, declared };
  };
}

// Whether the rest of the call or element a key ends at (up to its closing parenthesis, or the
// tag's `>`) names `context`, as i18next's context option: `t('friend', { context: gender })`.
// Strings are passed over; at most CONTEXT_REACH characters are read.
const CONTEXT_REACH = 2000;
function mentionsContext(text, from) {
  const end = Math.min(text.length, from + CONTEXT_REACH);
  let depth = 0;
  for (let i = from; i < end; i++) {
    const c = text[i];
    if (c === '"' || c === "'" || c === '`') {
      for (i += 1; i < end && text[i] !== c; i++) if (text[i] === '\\') i += 1;
    } else if (c === '(' || c === '[' || c === '{') {
      depth += 1;
    } else if (c === ')' || c === ']' || c === '}') {
      if (--depth < 0) return false;
    } else if (c === '>' && depth === 0) {
      return false;
    } else if (c === 'c' && text.startsWith('context', i) && !/[\w$]/.test(text[i - 1] ?? '') && !/[\w$]/.test(text[i + 7] ?? '')) {
      return true;
    }
  }
  return false;
}

function makeFindKeyUsages(build) {
  // `language`: 'ts' reads `<T>x` as a type assertion; the others read JSX. 'vue' reads a single-
  // file component (its scripts, and its template's expressions and directives). 'json', 'css' and
  // 'html' (browser-extension only) are read for their `__MSG_name__` placeholders. 'svelte' reads
  // a Svelte component (its scripts and its template's `{ }`). A preset that names its languages
  // (flutter: dart) takes only those, the first by default.
  return function findKeyUsages(sourceText, options = {}) {
    if (typeof sourceText !== 'string') throw invalidArgType('The "sourceText" argument', 'of type string', sourceText);
    const { name, preset, language } = presetOf(options);
    const found = decodeUsages(build.scanUsages(sourceText, rulesOf(name, preset, language)), build);
    const scopes = preset.scopes ?? [];
    return found.filter((one) => !scopes.includes(one.rule)).map((one) => {
      const usage = preset.usage(one);
      usage.line = one.line;
      usage.col = one.col;
      usage.start = one.start;
      usage.end = one.end;
      if (one.dynamic) usage.dynamic = true;
      return usage;
    });
  };
}

module.exports = { makeFindKeyUsages, makeReadSource, presetModule: (name) => PRESETS[name], presets: Object.keys(PRESETS) };

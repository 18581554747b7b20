'use strict';
// findKeyUsages(sourceText, { preset, language }): the translation calls of one source file and
// the key each passes, by the usage reader of the core (src/usage/usage_reader.h). A preset
// (lib/usage/presets/, one file each) is the data of the calls and JSX attributes its framework
// translates with, and a small matcher that turns what the reader found into a usage (a
// namespace split off, for one). Standard JavaScript only: the build (its scanUsages and
// recordSchema) is handed in.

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
function rulesOf(name, preset, language) {
  const id = `${name}\n${language}`;
  let text = rulesText.get(id);
  if (text === undefined) {
    const lines = [
      ...preset.calls.map(([callee, property = '']) => `call\t${callee}\t${property}`),
      ...preset.attributes.map(([element, attribute]) => `jsx\t${element}\t${attribute}`),
      ...(preset.directives ?? []).map((name) => `directive\t${name}`),
      ...(preset.accessors ?? []).map(([path, call = '']) => `accessor\t${path}\t${call}`),
    ];
    if (language === 'ts') lines.push('nojsx');
    if (TEXT_LANGUAGES.includes(language)) lines.push('msgnames');
    if (language === 'vue' || language === 'svelte' || language === 'dart') lines.push(language);
    text = lines.join('\n');
    rulesText.set(id, text);
  }
  return text;
}

function makeFindKeyUsages(build) {
  // `language`: 'ts' reads `<T>x` as a type assertion; the others read JSX. 'vue' reads a single-
  // file component (its scripts, and its template's expressions and directives). 'json', 'css' and
  // 'html' (browser-extension only) are read for their `__MSG_name__` placeholders. 'svelte' reads
  // a Svelte component (its scripts and its template's `{ }`). A preset that names its languages
  // (flutter: dart) takes only those, the first by default.
  return function findKeyUsages(sourceText, options = {}) {
    if (typeof sourceText !== 'string') throw invalidArgType('The "sourceText" argument', 'of type string', sourceText);
    if (options === null || typeof options !== 'object') throw invalidArgType('The "options" argument', 'of type object', options);
    const { preset: name = 'i18next' } = options;
    const preset = Object.hasOwn(PRESETS, name) ? PRESETS[name] : undefined;
    if (preset === undefined) throw oneOf("The property 'options.preset'", Object.keys(PRESETS), name);
    const languages = preset.languages ?? (preset.messageNames ? [...LANGUAGES, ...TEXT_LANGUAGES] : LANGUAGES);
    const { language = languages[0] } = options;
    if (!languages.includes(language)) throw oneOf("The property 'options.language'", languages, language);
    const found = decodeUsages(build.scanUsages(sourceText, rulesOf(name, preset, language)), build);
    return found.map((one) => {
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

module.exports = { makeFindKeyUsages, presets: Object.keys(PRESETS) };

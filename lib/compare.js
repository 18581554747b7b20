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
// the base has what the translation lacks). Findings come in the translation's text order;
// missing keys, at line 1, col 1, in the base's.

const path = require('node:path');
const { invalidArgType } = require('./invalid_arg');

const SEVERITY = {
  'missing-key': 'error',
  'extra-key': 'error',
  'unknown-placeholder': 'error',
  'missing-placeholder': 'warning',
  'placeholder-type': 'error',
  'bad-message': 'error',
  'missing-plural-form': 'warning',
  'extra-plural-form': 'warning',
  untranslated: 'warning',
  'no-locale': 'warning',
};

const FORMS = ['zero', 'one', 'two', 'few', 'many', 'other'];
// i18next's plural keys: key_one, key_ordinal_few, and the older key_plural for the plural of key.
const PLURAL_FORMS = new Set(FORMS);
const ORDINAL = '_ordinal';

// [key without its suffix, form, ordinal] of an i18next plural key, or null; read from the last
// underscore, as most keys have none of these suffixes.
function pluralKey(key) {
  const underscore = key.lastIndexOf('_');
  if (underscore < 0 || !PLURAL_FORMS.has(key.slice(underscore + 1))) return null;
  const stem = key.slice(0, underscore);
  const ordinal = stem.endsWith(ORDINAL);
  return [ordinal ? stem.slice(0, -ORDINAL.length) : stem, key.slice(underscore + 1), ordinal];
}
const LEGACY_PLURAL = '_plural';

// A locale tag (`_` taken for `-`) that Intl has plural rules for, canonicalised; undefined for
// any other. Intl.PluralRules takes an unknown tag ('xx', 'und') for the host's default locale,
// so only a tag that supportedLocalesOf returns may reach it: the findings then do not depend
// on the machine.
function supportedLocale(tag) {
  const dashed = tag.replace(/_/g, '-');
  try {
    return Intl.PluralRules.supportedLocalesOf(dashed).length > 0 ? Intl.getCanonicalLocales(dashed)[0] : undefined;
  } catch {
    return undefined;
  }
}

// A BCP 47 tag as catalogue files and directories are named (`de`, `pt-BR`, `zh_Hant`, `en_US`)
// that Intl knows, canonicalised; undefined for any other name.
function localeOf(name) {
  if (typeof name !== 'string' || !/^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$/.test(name)) return undefined;
  return supportedLocale(name);
}

// options.locale, else the ARB file's @@locale, else the file's name (`de.json`, Flutter's
// `app_de.arb`) or its directory (`locales/de/common.json`). A locale that is given but unknown
// is not guessed past: the translation has no known locale.
function translationLocale(translation, options) {
  if (options.locale !== undefined) return supportedLocale(options.locale);
  if (typeof translation.locale === 'string' && translation.locale !== '') return supportedLocale(translation.locale);
  const file = options.translationPath;
  if (typeof file !== 'string') return undefined;
  const stem = path.basename(file).replace(/\.[^.]*$/, '');
  const underscore = stem.indexOf('_');
  return localeOf(stem) ?? (underscore > 0 ? localeOf(stem.slice(underscore + 1)) : undefined) ?? localeOf(path.basename(path.dirname(file)));
}

function categories(locale, type) {
  try {
    return new Set(new Intl.PluralRules(locale, { type }).resolvedOptions().pluralCategories);
  } catch {
    return undefined;
  }
}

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
  return options;
}

function checkResult(result, what) {
  if (!Array.isArray(result) || !Array.isArray(result.problems)) {
    throw invalidArgType(`The "${what}" argument`, 'a result of scanCatalog', result);
  }
}

function byKey(result) {
  const map = new Map();
  for (const message of result) if (!map.has(message.key)) map.set(message.key, message);
  return map;
}

// The i18next plural families of a catalogue: stem → { cardinal: Map(form → message), ordinal }.
// A stem is a family only where it has its `other` (or `_plural`) form, so that a key that
// merely ends in `_one` is left alone.
function families(messages) {
  const found = new Map();
  const family = (stem) => {
    let f = found.get(stem);
    if (f === undefined) found.set(stem, (f = { cardinal: new Map(), ordinal: new Map(), legacy: false }));
    return f;
  };
  for (const [key, message] of messages) {
    const match = pluralKey(key);
    if (match !== null) family(match[0])[match[2] ? 'ordinal' : 'cardinal'].set(match[1], message);
    else if (key.endsWith(LEGACY_PLURAL)) {
      const f = family(key.slice(0, -LEGACY_PLURAL.length));
      f.cardinal.set('other', message);
      f.legacy = true;
    }
  }
  for (const [stem, f] of found) {
    if (f.legacy && messages.has(stem)) f.cardinal.set('one', messages.get(stem));
    if (!f.cardinal.has('other')) f.cardinal.clear();
    if (!f.ordinal.has('other')) f.ordinal.clear();
    if (f.cardinal.size === 0 && f.ordinal.size === 0) found.delete(stem);
  }
  return found;
}

// The family and form a key belongs to in `found`, or undefined.
function memberOf(key, found) {
  const match = pluralKey(key);
  if (match !== null) {
    const [stem, form, ordinal] = match;
    const f = found.get(stem);
    const forms = f && (ordinal ? f.ordinal : f.cardinal);
    if (forms !== undefined && forms.size > 0) return { stem, form, ordinal, family: f };
    return undefined;
  }
  const stem = key.endsWith(LEGACY_PLURAL) ? key.slice(0, -LEGACY_PLURAL.length) : key;
  const f = found.get(stem);
  if (f !== undefined && f.legacy && f.cardinal.size > 0) {
    return { stem, form: stem === key ? 'one' : 'other', ordinal: false, family: f, legacy: true };
  }
  return undefined;
}

const MESSAGES = {
  'missing-key': (f) => `key "${f.key}" is missing`,
  'extra-key': (f) => `key "${f.key}" is not in the base`,
  'unknown-placeholder': (f) => `placeholder "${f.name}" is not in the base message`,
  'missing-placeholder': (f) => `placeholder "${f.name}" of the base message is missing`,
  'placeholder-type': (f) => `placeholder "${f.name}" is ${f.type} here but ${f.baseType} in the base`,
  'bad-message': (f) => `message cannot be read: ${f.detail}`,
  'missing-plural-form': (f) => `plural form "${f.form}" that ${f.locale} needs is missing`,
  'extra-plural-form': (f) => `plural form "${f.form}" is not one of ${f.locale}'s`,
  untranslated: (f) => `message "${f.key}" is the same as the base's`,
  'no-locale': () => 'the locale of the translation is not known: plural forms were not checked',
};

function finding(reason, key, line, col, extra) {
  const f = { reason, severity: SEVERITY[reason], key, line, col, ...extra };
  f.message = MESSAGES[reason](f);
  return f;
}

// Types of each name in a placeholder list: name → Map(type → first placeholder of it).
function placeholderTypes(placeholders) {
  const names = new Map();
  for (const p of placeholders) {
    let types = names.get(p.name);
    if (types === undefined) names.set(p.name, (types = new Map()));
    if (!types.has(p.type)) types.set(p.type, p);
  }
  return names;
}

function comparePlaceholders(base, message, out) {
  const theirs = base.placeholders;
  const ours = message.placeholders;
  if (theirs === undefined || ours === undefined) return;
  if (theirs.length === 0 && ours.length === 0) return;
  const baseNames = placeholderTypes(theirs);
  const names = placeholderTypes(ours);
  for (const [name, types] of names) {
    const baseTypes = baseNames.get(name);
    if (baseTypes === undefined) {
      const p = types.values().next().value;
      out.push(finding('unknown-placeholder', message.key, p.line, p.col, { name, type: p.type }));
      continue;
    }
    for (const [type, p] of types) {
      if (!baseTypes.has(type)) {
        out.push(finding('placeholder-type', message.key, p.line, p.col, { name, type, baseType: baseTypes.keys().next().value }));
      }
    }
  }
  for (const [name, types] of baseNames) {
    if (names.has(name)) continue;
    const p = types.values().next().value;
    out.push(finding('missing-placeholder', message.key, message.line, message.col, { name, type: p.type, baseLine: p.line, baseCol: p.col }));
  }
}

// An ICU plural or selectordinal of the translation against its locale's categories.
function compareIcuForms(message, rules, locale, out) {
  for (const p of message.placeholders) {
    if (p.options === undefined || (p.type !== 'plural' && p.type !== 'selectordinal')) continue;
    const needed = rules[p.type === 'plural' ? 'cardinal' : 'ordinal'];
    const given = new Set(p.options);
    for (const form of FORMS) {
      if (needed.has(form) && !given.has(form)) out.push(finding('missing-plural-form', message.key, p.line, p.col, { name: p.name, form, locale }));
    }
    for (const form of p.options) {
      if (!form.startsWith('=') && !needed.has(form)) {
        out.push(finding('extra-plural-form', message.key, p.line, p.col, { name: p.name, form, locale }));
      }
    }
  }
}

const hasPlural = (message) => message.placeholders !== undefined && message.placeholders.some((p) => p.type === 'plural' || p.type === 'selectordinal');

function compareCatalogs(base, translation, options) {
  checkResult(base, 'base');
  checkResult(translation, 'translation');
  const chosen = readOptions(options);
  const locale = translationLocale(translation, chosen);
  const cardinal = locale === undefined ? undefined : categories(locale, 'cardinal');
  const rules = cardinal === undefined ? undefined : { cardinal, ordinal: categories(locale, 'ordinal') };
  const out = [];
  const baseKeys = byKey(base);
  const keys = byKey(translation);
  const baseFamilies = families(baseKeys);
  const ownFamilies = families(keys);
  const bad = new Set();
  // A base message that cannot be read has no placeholders to hold the translation to.
  const baseBad = new Set(base.problems.filter((p) => p.reason === 'bad-message').map((p) => p.key));
  for (const problem of translation.problems) {
    if (problem.reason !== 'bad-message') continue;
    bad.add(problem.key);
    const named = problem.name === undefined ? {} : { name: problem.name };
    out.push(finding('bad-message', problem.key, problem.line, problem.col, { ...named, detail: problem.detail }));
  }

  // Keys of the base that the translation lacks. A plural form is judged by the family as a whole.
  const missing = [];
  for (const [key, message] of baseKeys) {
    if (keys.has(key)) continue;
    const member = memberOf(key, baseFamilies);
    if (member !== undefined) {
      // A form the translation's locale does not use (item_one for Japanese) is no loss.
      if (rules !== undefined && member.form !== 'other' && !rules[member.ordinal ? 'ordinal' : 'cardinal'].has(member.form)) continue;
      const own = ownFamilies.get(member.stem);
      const forms = own && (member.ordinal ? own.ordinal : own.cardinal);
      if (forms !== undefined && forms.size > 0) continue; // the family's forms are checked below
    }
    missing.push(finding('missing-key', key, 1, 1, { baseLine: message.line, baseCol: message.col }));
  }

  for (const [key, message] of keys) {
    let counterpart = baseKeys.get(key);
    const member = counterpart === undefined ? memberOf(key, ownFamilies) : undefined;
    if (counterpart === undefined) {
      const baseFamily = member && baseFamilies.get(member.stem);
      const forms = baseFamily && (member.ordinal ? baseFamily.ordinal : baseFamily.cardinal);
      if (forms === undefined || forms.size === 0) {
        out.push(finding('extra-key', key, message.line, message.col));
        continue;
      }
      counterpart = forms.get('other') ?? forms.values().next().value;
    }
    if (bad.has(key)) continue;
    if (!baseBad.has(counterpart.key)) comparePlaceholders(counterpart, message, out);
    if (rules !== undefined && message.placeholders !== undefined) compareIcuForms(message, rules, locale, out);
    if (chosen.untranslated === true && message.value === counterpart.value && message.value !== '') {
      out.push(finding('untranslated', key, message.line, message.col));
    }
  }

  // i18next families: the forms that the translation's locale needs and those it does not have.
  if (rules !== undefined) {
    for (const [stem, own] of ownFamilies) {
      const baseFamily = baseFamilies.get(stem);
      if (baseFamily === undefined) continue;
      for (const kind of ['cardinal', 'ordinal']) {
        const forms = own[kind];
        if (forms.size === 0 || baseFamily[kind].size === 0) continue;
        const needed = rules[kind];
        const first = [...forms.values()].reduce((a, b) => (b.line < a.line || (b.line === a.line && b.col < a.col) ? b : a));
        for (const form of FORMS) {
          if (!needed.has(form) || forms.has(form)) continue;
          if (own.legacy && kind === 'cardinal') continue; // key and key_plural can hold two forms only
          out.push(finding('missing-plural-form', first.key, first.line, first.col, { form, locale, family: stem }));
        }
        for (const [form, message] of forms) {
          // `_zero` is i18next's form for a count of 0 in every language.
          if (form !== 'zero' && !needed.has(form)) out.push(finding('extra-plural-form', message.key, message.line, message.col, { form, locale, family: stem }));
        }
      }
    }
  }

  const findings = out.sort((a, b) => a.line - b.line || a.col - b.col);
  // Without a locale, one finding says that plural forms went unchecked, where there are any.
  const plural = baseFamilies.size > 0 || ownFamilies.size > 0 || translation.some(hasPlural);
  const head = rules === undefined && plural ? [finding('no-locale', undefined, 1, 1)] : [];
  return head.concat(missing, findings);
}

module.exports = { compareCatalogs, localeOf, SEVERITY };

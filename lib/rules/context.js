'use strict';
// What the rules read of a translation and its base, worked out once per comparison: the
// translation's locale and its plural categories, each catalogue's messages by key and its
// i18next plural families, and the pairs of a translation message with the base message it is
// held to.

const { supportedLocale, localeOf, localeOfPath } = require('../locale');

const FORMS = ['zero', 'one', 'two', 'few', 'many', 'other'];
// i18next's plural keys: key_one, key_ordinal_few, and the older key_plural for the plural of key.
const PLURAL_FORMS = new Set(FORMS);
const ORDINAL = '_ordinal';
const LEGACY_PLURAL = '_plural';
// Flutter's generator gives `=0`, `=1` and `=2` the arguments of the zero, one and two forms, so
// in an ARB file each stands for that form.
const ARB_EXACT = new Map([
  ['=0', 'zero'],
  ['=1', 'one'],
  ['=2', 'two'],
]);

// [key without its suffix, form, ordinal] of an i18next plural key, or null; read from the last
// underscore, as most keys have none of these suffixes.
function pluralKey(key) {
  const underscore = key.lastIndexOf('_');
  if (underscore < 0 || !PLURAL_FORMS.has(key.slice(underscore + 1))) return null;
  const stem = key.slice(0, underscore);
  const ordinal = stem.endsWith(ORDINAL);
  return [ordinal ? stem.slice(0, -ORDINAL.length) : stem, key.slice(underscore + 1), ordinal];
}

// options.locale, else the ARB file's @@locale, else the file's name or directory. A locale that
// is given but unknown is not guessed past: the translation has no known locale.
function translationLocale(translation, options) {
  if (options.locale !== undefined) return supportedLocale(options.locale);
  if (typeof translation.locale === 'string' && translation.locale !== '') return supportedLocale(translation.locale);
  return typeof options.translationPath === 'string' ? localeOfPath(options.translationPath) : undefined;
}

function categories(locale, type) {
  try {
    return new Set(new Intl.PluralRules(locale, { type }).resolvedOptions().pluralCategories);
  } catch {
    return undefined;
  }
}

// CLDR's conditions on integers repeat every 1,000 (i % 10, % 100, % 1000) but for the
// million ones (French `many`), so the integers below this select every category that some
// integer below a million does: checked for every locale Node knows, cardinal and ordinal.
const INTEGERS_SEEN = 10000;
const unselectedOf = new Map();

// The categories that no integer below a million selects in the locale: French, Spanish,
// Italian, Portuguese `many` (1,000,000 and up), Czech `many` and Russian `other` (fractions
// only). Worked out once per locale and type.
function unselectedCategories(locale, type, all) {
  const id = `${type} ${locale}`;
  let unselected = unselectedOf.get(id);
  if (unselected !== undefined) return unselected;
  unselected = new Set(all);
  const rules = new Intl.PluralRules(locale, { type });
  for (let n = 0; n < INTEGERS_SEEN && unselected.size > 0; n++) unselected.delete(rules.select(n));
  unselectedOf.set(id, unselected);
  return unselected;
}

// The rare categories: those unselected but `other`, which every plural needs as its fallback.
function rareCategories(locale, type, all) {
  const rare = new Set(unselectedCategories(locale, type, all));
  rare.delete('other');
  return rare;
}

// A base's messages by key and its families, made once for the many translations checked
// against one base.
const baseReadings = new WeakMap();
function baseReading(base) {
  let reading = baseReadings.get(base);
  if (reading === undefined || reading.length !== base.length) {
    const keys = byKey(base);
    // A base message that cannot be read has no placeholders to hold the translation to.
    const bad = new Set(base.problems.filter((p) => p.reason === 'bad-message').map((p) => p.key));
    reading = { keys, families: families(keys), bad, length: base.length };
    baseReadings.set(base, reading);
  }
  return reading;
}

// The first message of each key. Keys are most often all different: then one lookup a key, and
// only a catalogue that repeats one is read again keeping the first.
function byKey(result) {
  const map = new Map();
  for (const message of result) map.set(message.key, message);
  if (map.size === result.length) return map;
  map.clear();
  for (const message of result) if (!map.has(message.key)) map.set(message.key, message);
  return map;
}

// The i18next plural families of a catalogue: stem → { cardinal: Map(form → message), ordinal }.
// The base's families are its stems with at least two plural forms of a kind (key_one and
// key_other; key and key_plural), so that a key that merely ends in `_other` (by_author_and_other)
// is an ordinary key. A translation's families are the base's: a locale with one form (Japanese)
// has item_other alone.
function families(messages, baseFamilies) {
  const found = new Map();
  const family = (stem) => {
    let f = found.get(stem);
    if (f === undefined) found.set(stem, (f = { cardinal: new Map(), ordinal: new Map(), legacy: false }));
    return f;
  };
  for (const message of messages.values()) {
    const key = message.key;
    const match = pluralKey(key);
    if (match !== null) family(match[0])[match[2] ? 'ordinal' : 'cardinal'].set(match[1], message);
    else if (key.endsWith(LEGACY_PLURAL)) {
      const f = family(key.slice(0, -LEGACY_PLURAL.length));
      f.cardinal.set('other', message);
      f.legacy = true;
    }
  }
  const isFamily =
    baseFamilies === undefined ? (stem, kind, forms) => forms.size >= 2 : (stem, kind) => baseFamilies.get(stem)?.[kind].size > 0;
  for (const [stem, f] of found) {
    if (f.legacy && messages.has(stem)) f.cardinal.set('one', messages.get(stem));
    if (!isFamily(stem, 'cardinal', f.cardinal)) f.cardinal.clear();
    if (!isFamily(stem, 'ordinal', f.ordinal)) f.ordinal.clear();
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

// A finding's span: { start, end } in UTF-16 units of the text, end exclusive, as a placeholder
// has them; the runner reads it only for a comparison with ranges (scan results made with
// ranges: true, whose messages carry valueStart and valueEnd).

/** The span of a message's value token, its quotes included. */
function valueSpan(message) {
  return { start: message.valueStart, end: message.valueEnd };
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

// Whether two placeholder lists give the same names of the same types in the same order, as
// most translations do: their name maps would agree, so the rules that compare them find nothing.
function sameNamesAndTypes(theirs, ours) {
  if (theirs.length !== ours.length) return false;
  for (let i = 0; i < theirs.length; i++) if (theirs[i].name !== ours[i].name || theirs[i].type !== ours[i].type) return false;
  return true;
}

/**
 * The comparison's shared reading. `pairs` are the translation's messages (first of each key,
 * in text order) that have a base message to be held to and can be read, each as
 * { key, message, counterpart, empty (the message is '' and its base's is not) }; `extra` those
 * with no such base message.
 */
class CompareContext {
  // The rare categories of the locale, worked out (some 10,000 selections a locale and type) only
  // for a pair that has plural forms to check.
  get rare() {
    if (this.rareOf === undefined) {
      this.rareOf = this.rules && {
        cardinal: rareCategories(this.locale, 'cardinal', this.rules.cardinal),
        ordinal: rareCategories(this.locale, 'ordinal', this.rules.ordinal),
      };
    }
    return this.rareOf;
  }

  constructor(base, translation, options) {
    this.base = base;
    this.translation = translation;
    this.options = options;
    this.locale = translationLocale(translation, options);
    const cardinal = this.locale === undefined ? undefined : categories(this.locale, 'cardinal');
    this.rules = cardinal === undefined ? undefined : { cardinal, ordinal: categories(this.locale, 'ordinal') };
    ({ keys: this.baseKeys, families: this.baseFamilies, bad: this.baseBad } = baseReading(base));
    this.keys = byKey(translation);
    this.ownFamilies = families(this.keys, this.baseFamilies);
    this.badMessages = translation.problems.filter((p) => p.reason === 'bad-message');
    this.bad = new Set(this.badMessages.map((p) => p.key));
    this.extra = [];
    this.pairs = [];
    this.plurals = undefined;
    this.familyKinds = undefined;
    // Values, not entries: no [key, message] array made for each key.
    for (const message of this.keys.values()) {
      const key = message.key;
      const counterpart = this.counterpartOf(key);
      if (counterpart === undefined) this.extra.push(message);
      else if (!this.bad.has(key)) {
        const empty = message.value === '' && counterpart.value !== '';
        this.pairs.push({ key, message, counterpart, empty, names: undefined });
      }
    }
  }

  /**
   * The span of a bad-message problem (with ranges): from where reading stopped to the end of
   * the value that holds it, found among the translation's messages (in text order) by offset.
   */
  badMessageSpan(problem) {
    const messages = this.translation;
    let low = 0;
    let high = messages.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (messages[mid].valueStart <= problem.offset) low = mid;
      else high = mid - 1;
    }
    const end = messages[low]?.valueEnd;
    return { start: problem.offset, end: end !== undefined && end > problem.offset ? end : problem.offset };
  }

  // The base message a translation key is held to: the same key, else its plural family's
  // `other` form (or its first) in the base.
  counterpartOf(key) {
    const same = this.baseKeys.get(key);
    if (same !== undefined) return same;
    const member = memberOf(key, this.ownFamilies);
    const baseFamily = member && this.baseFamilies.get(member.stem);
    const forms = baseFamily && (member.ordinal ? baseFamily.ordinal : baseFamily.cardinal);
    if (forms === undefined || forms.size === 0) return undefined;
    return forms.get('other') ?? forms.values().next().value;
  }

  /**
   * The placeholder names of a pair, { theirs, ours } (name → Map(type → first placeholder)), or
   * null when its placeholders are not compared (not read, none on either side, an empty
   * translation, or a base message that cannot be read) or agree (sameNamesAndTypes: nothing for
   * a rule to find, and no maps made).
   */
  placeholderNames(pair) {
    if (pair.names !== undefined) return pair.names;
    const theirs = pair.counterpart.placeholders;
    const ours = pair.message.placeholders;
    const compared =
      !pair.empty &&
      !this.baseBad.has(pair.counterpart.key) &&
      theirs !== undefined &&
      ours !== undefined &&
      (theirs.length > 0 || ours.length > 0) &&
      !sameNamesAndTypes(theirs, ours);
    pair.names = compared ? { theirs: placeholderTypes(theirs), ours: placeholderTypes(ours) } : null;
    return pair.names;
  }

  /**
   * Each ICU plural and selectordinal of the pairs, with the categories its locale has (needed;
   * rare: those no integer below a million selects) and the forms it gives (its selectors, and in
   * an ARB file the forms its `=0`, `=1`, `=2` stand for): [{ pair, placeholder, needed, rare,
   * given }], none without a known locale. Made once for the rules that read it.
   */
  icuPlurals() {
    if (this.plurals !== undefined) return this.plurals;
    this.plurals = [];
    if (this.rules === undefined) return this.plurals;
    const arb = this.translation.layout === 'arb';
    for (const pair of this.pairs) {
      if (pair.message.placeholders === undefined) continue;
      for (const p of pair.message.placeholders) {
        if (p.options === undefined || (p.type !== 'plural' && p.type !== 'selectordinal')) continue;
        const given = new Set(p.options);
        if (arb) for (const option of p.options) if (ARB_EXACT.has(option)) given.add(ARB_EXACT.get(option));
        const kind = p.type === 'plural' ? 'cardinal' : 'ordinal';
        this.plurals.push({ pair, placeholder: p, needed: this.rules[kind], rare: this.rare[kind], given });
      }
    }
    return this.plurals;
  }

  /**
   * Each i18next plural family of the translation that the base has too, by kind (cardinal,
   * ordinal): [{ stem, legacy, kind, forms (form → message), needed, rare }] (as icuPlurals),
   * none without a known locale.
   */
  pluralFamilies() {
    if (this.familyKinds !== undefined) return this.familyKinds;
    this.familyKinds = [];
    if (this.rules === undefined) return this.familyKinds;
    for (const [stem, own] of this.ownFamilies) {
      const baseFamily = this.baseFamilies.get(stem);
      if (baseFamily === undefined) continue;
      for (const kind of ['cardinal', 'ordinal']) {
        const forms = own[kind];
        if (forms.size === 0 || baseFamily[kind].size === 0) continue;
        this.familyKinds.push({ stem, legacy: own.legacy, kind, forms, needed: this.rules[kind], rare: this.rare[kind] });
      }
    }
    return this.familyKinds;
  }
}

module.exports = { CompareContext, FORMS, memberOf, localeOf, unselectedCategories, valueSpan };
